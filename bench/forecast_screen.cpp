// What the forecast screen does when a refresh answer arrives: rebuild its rows from the
// model, reload the table and paint the screen. The answer should show within one 60 Hz
// frame (16 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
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
#include "Platform/UI/Window.h"
#include "SampleServices.h"
#include "Screens/Forecast/MainViewController.h"

using namespace kestrova;

namespace {

struct Scene {
    SampleServices services;
    QVariantMap info;
    std::unique_ptr<Window> window;
    MainViewController* screen = nullptr;
    WeatherModel model;
};

Scene* scene = nullptr;

// One real answer of the sample services, fetched once.
std::optional<WeatherModel> fetchModel(MainViewModel& viewModel) {
    std::optional<WeatherModel> result;
    QEventLoop loop;
    viewModel.getCurrentWeather(CLLocation(24.7136, 46.6753),
                                [&](bool, std::optional<Error>, std::optional<WeatherModel> m) {
                                    dispatchMain([&, m] {
                                        result = m;
                                        loop.quit();
                                    });
                                });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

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
    const std::optional<WeatherModel> model = fetchModel(*s.screen->viewModel);
    if (!model) return 2;
    s.model = *model;

    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    s.window.reset();
    Bundle::setInfoDictionaryForTesting(nullptr);
    return 0;
}
