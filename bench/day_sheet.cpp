// Opening the day sheet (make it, build its sections, lay out and paint it once) should
// stay under 8 ms; a full reload of the finished forecast table, every row configured and
// painted once, under 10 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>

#include "Data/MainViewModel.h"
#include "Data/SavedCities.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Location/LocationPlatform.h"
#include "Platform/Location/SimulatedPositionSource.h"
#include "Platform/UI/Fonts.h"
#include "Platform/UI/Nib.h"
#include "Platform/UI/Window.h"
#include "SampleServices.h"
#include "Screens/Forecast/MainStoryboard.h"
#include "Screens/Forecast/MainViewController.h"
#include "Screens/Sheets/DailyPopupViewController.h"

using namespace kestrova;

namespace {

struct Scene {
    SampleServices services;
    QVariantMap info;
    std::unique_ptr<Window> window;
    MainViewController* screen = nullptr;
    WeatherModel model;
    std::optional<PollutionModel> pollution;
};

Scene* scene = nullptr;

template <class Call>
void waitForAnswer(Call call) {
    QEventLoop loop;
    call([&] { loop.quit(); });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    QApplication app(argc, argv);
    registerAppFonts();
    UserDefaults::setStandardPathForTesting(home.filePath("defaults.plist"));
    Localization::reload();
    registerMainStoryboard();
    saveCities({{{"name", "Current Place"}, {"lat", 0.0}, {"lon", 0.0}},
                {{"name", "Cairo"}, {"lat", 30.0444}, {"lon", 31.2357}},
                {{"name", "Istanbul"}, {"lat", 41.0082}, {"lon", 28.9784}}});

    Scene s;
    scene = &s;
    if (!s.services.start()) return 1;
    const QString base = s.services.baseURL();
    s.info = {{"WeatherBaseURL", base},      {"PrayerBaseURL", base},   {"PlacesBaseURL", base},
              {"ElevationBaseURL", base},    {"WeatherID", "sample"},   {"WeatherID2", "sample"},
              {"WeatherRetryKey", "sample"}, {"ElevationKey", "sample"}};
    Bundle::setInfoDictionaryForTesting(&s.info);
    LocationPlatform::setSourceFactoryForTesting([](QObject* parent) {
        return new SimulatedPositionSource(SimulatedPositionSource::Behaviour::NeverAnswer, {}, parent);
    });

    s.window = std::make_unique<Window>();
    s.screen = new MainViewController;
    s.window->setRootViewController(s.screen);
    s.window->resize(Window::defaultWidth, Window::defaultHeight);
    s.window->show();
    const CLLocation riyadh(24.7136, 46.6753);
    std::optional<WeatherModel> model;
    waitForAnswer([&](auto done) {
        s.screen->viewModel->getCurrentWeather(
            riyadh, [&, done](bool, std::optional<Error>, std::optional<WeatherModel> m) {
                dispatchMain([&, done, m] {
                    model = m;
                    done();
                });
            });
    });
    if (!model || model->daily.size() < 2) return 2;
    s.model = *model;
    waitForAnswer([&](auto done) {
        s.screen->viewModel->webManager.getPollution(
            riyadh, false, [&, done](bool, std::optional<Error>, std::optional<PollutionModel> p) {
                dispatchMain([&, done, p] {
                    s.pollution = p;
                    done();
                });
            });
    });
    if (!s.pollution) return 3;

    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    s.window.reset();
    Bundle::setInfoDictionaryForTesting(nullptr);
    return 0;
}
