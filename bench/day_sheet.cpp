// Opening the day sheet (make it, build its sections, lay out and paint it once) should
// stay under 8 ms; a full reload of the finished forecast table, every row configured and
// painted once, under 10 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "Data/SavedCities.h"
#include "Platform/UI/Nib.h"
#include "Screens/Forecast/MainStoryboard.h"
#include "Screens/Sheets/DailyPopupViewController.h"
#include "support/ForecastScene.h"

using namespace kestrova;
using kestrova::bench::ForecastScene;

namespace {

ForecastScene* scene = nullptr;

void BM_OpenDaySheet(benchmark::State& state) {
    const DailyWeather day = scene->model.daily.value(1);
    // The sheet's share of the phone's window.
    const QSize size(Window::defaultWidth, int(Window::defaultHeight * 0.6));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::unique_ptr<DailyPopupViewController> sheet(qobject_cast<DailyPopupViewController*>(
            Nib::instantiateViewController(QStringLiteral("DailyPopupViewController"))));
        sheet->weather = day;
        View* view = sheet->view();
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(size);
        view->show();
        // The layout passes the views asked for, as the event loop runs them.
        QCoreApplication::sendPostedEvents();
        view->layoutIfNeeded();
        sheet->tableView->layoutIfNeeded();
        QPainter painter(&image);
        view->render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        sheet.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_OpenDaySheet)->Unit(benchmark::kMillisecond);

void BM_ReloadFinishedForecastTable(benchmark::State& state) {
    MainViewController* screen = scene->screen;
    screen->presentation.update(scene->model, loadSavedCities());
    screen->presentation.updatePollution(scene->pollution);
    screen->tableView->reloadData();
    // A window as tall as the whole table, so that every row is on screen and painted.
    const QSizeF content = screen->tableView->contentSize();
    scene->window->resize(Window::defaultWidth, int(content.height()) + 200);
    screen->view()->layoutIfNeeded();
    screen->tableView->reloadData();
    QImage image(scene->window->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        screen->tableView->reloadData();
        QCoreApplication::sendPostedEvents();
        screen->tableView->layoutIfNeeded();
        QPainter painter(&image);
        screen->tableView->render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rows"] = double(screen->presentation.rows.size());
    state.counters["visible"] = double(screen->tableView->visibleCells().size());
}
BENCHMARK(BM_ReloadFinishedForecastTable)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runForecastBenchmarks(argc, argv, scene, true, [] {
        registerMainStoryboard();
        saveCities({{{"name", "Current Place"}, {"lat", 0.0}, {"lon", 0.0}},
                    {{"name", "Cairo"}, {"lat", 30.0444}, {"lon", 31.2357}},
                    {{"name", "Istanbul"}, {"lat", 41.0082}, {"lon", 28.9784}}});
    });
}
