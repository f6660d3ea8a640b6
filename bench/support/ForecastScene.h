// The forecast screen in a phone-sized window against the sample services on 127.0.0.1,
// with a private profile and one real answer of the services fetched: what the screen
// benchmarks set up before they measure.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "Data/MainViewModel.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/UI/Fonts.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Location/LocationPlatform.h"
#include "Platform/Location/SimulatedPositionSource.h"
#include "Platform/UI/Window.h"
#include "SampleServices.h"
#include "Screens/Forecast/MainViewController.h"

namespace kestrova::bench {

struct ForecastScene {
    SampleServices services;
    QVariantMap info;
    std::unique_ptr<Window> window;
    MainViewController* screen = nullptr;
    WeatherModel model;
    std::optional<PollutionModel> pollution;
};

// Runs the call with a completion and waits (at most 10 s) until it has been called.
template <class Call>
void waitForAnswer(Call call) {
    QEventLoop loop;
    call([&] { loop.quit(); });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

inline const CLLocation& sceneLocation() {
    static const CLLocation riyadh(24.7136, 46.6753);
    return riyadh;
}

// The main of a screen benchmark program: builds the scene (beforeScreen runs once the
// profile and the services are there, before the screen is made; withAirQuality also
// fetches the air-quality answer), runs the benchmarks and takes the scene down. Returns
// non-zero when the services gave no answer.
inline int runForecastBenchmarks(int argc, char** argv, ForecastScene*& scene, bool withAirQuality = false,
                                 const std::function<void()>& beforeScreen = {}) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    QApplication app(argc, argv);
    registerAppFonts();
    UserDefaults::setStandardPathForTesting(home.filePath("defaults.plist"));
    Localization::reload();

    ForecastScene s;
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
    if (beforeScreen) beforeScreen();

    s.window = std::make_unique<Window>();
    s.screen = new MainViewController;
    s.window->setRootViewController(s.screen);
    s.window->resize(Window::defaultWidth, Window::defaultHeight);
    s.window->show();
    std::optional<WeatherModel> model;
    waitForAnswer([&](auto done) {
        s.screen->viewModel->getCurrentWeather(
            sceneLocation(), [&, done](bool, std::optional<Error>, std::optional<WeatherModel> m) {
                dispatchMain([&, done, m] {
                    model = m;
                    done();
                });
            });
    });
    if (!model || model->daily.size() < 2) return 2;
    s.model = *model;
    if (withAirQuality) {
        waitForAnswer([&](auto done) {
            s.screen->viewModel->webManager.getPollution(
                sceneLocation(), false, [&, done](bool, std::optional<Error>, std::optional<PollutionModel> p) {
                    dispatchMain([&, done, p] {
                        s.pollution = p;
                        done();
                    });
                });
        });
        if (!s.pollution) return 3;
    }

    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    s.window.reset();
    scene = nullptr;
    Bundle::setInfoDictionaryForTesting(nullptr);
    UserDefaults::setStandardPathForTesting({});
    return 0;
}

}  // namespace kestrova::bench
