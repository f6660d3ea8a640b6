// What the forecast screen does when a refresh answer arrives: rebuild its rows from the
// model, reload the table and paint the screen. The answer should show within one 60 Hz
// frame (16 ms).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "Data/SavedCities.h"
#include "support/ForecastScene.h"

using namespace kestrova;
using kestrova::bench::ForecastScene;

namespace {

ForecastScene* scene = nullptr;

void BM_ApplyAnswerAndPaint(benchmark::State& state) {
    QImage image(Window::defaultWidth, Window::defaultHeight, QImage::Format_ARGB32_Premultiplied);
    const QList<SavedCity> cities = loadSavedCities();
    for (auto _ : state) {
        scene->screen->presentation.update(scene->model, cities);
        scene->screen->tableView->reloadData();
        scene->screen->tableView->layoutIfNeeded();
        QPainter painter(&image);
        scene->window->render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ApplyAnswerAndPaint)->Unit(benchmark::kMillisecond);

void BM_RebuildRowsOnly(benchmark::State& state) {
    const QList<SavedCity> cities = loadSavedCities();
    for (auto _ : state) {
        scene->screen->presentation.update(scene->model, cities);
        benchmark::DoNotOptimize(scene->screen->presentation.rows.size());
    }
}
BENCHMARK(BM_RebuildRowsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::runForecastBenchmarks(argc, argv, scene); }
