// One whole weather refresh (weather, forecast, daily forecast, prayer times and the mapping
// into the model) against the sample services on 127.0.0.1, in the prayer-first variant so
// that no elevation request runs beside it. "overhead" is the wall time of a refresh less
// the time the server spent building its four answers.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include "Config/ProductVariant.h"
#include "Data/MainViewModel.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/URLSession.h"
#include "Platform/Foundation/UserDefaults.h"
#include "SampleServices.h"

using namespace kestrova;

namespace {

SampleServices* server = nullptr;

// Runs one refresh to its completion; returns the wall time in seconds.
double oneRefresh(MainViewModel& viewModel, bool& ok) {
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    viewModel.getCurrentWeather(
        CLLocation(24.7136, 46.6753),
        [&done, &ok](bool success, std::optional<Error>, std::optional<WeatherModel> model) {
            const bool good = success && model && model->hourly.size() == 40;
            dispatchMain([&done, &ok, good] {
                ok = good;
                done = true;
            });
        });
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return double(clock.nsecsElapsed()) / 1e9;
}

void BM_RefreshOverhead(benchmark::State& state) {
    MainViewModel viewModel;
    double serverSeconds = 0;
    for (auto _ : state) {
        URLSession::shared().removeAllCachedResponses();  // every request goes to the server
        server->resetHandlingTime();
        bool ok = false;
        const double wall = oneRefresh(viewModel, ok);
        if (!ok) {
            state.SkipWithError("refresh failed");
            break;
        }
        const double own = double(server->handlingNanoseconds()) / 1e9;
        serverSeconds += own;
        state.SetIterationTime(wall - own);
    }
    state.counters["server_us"] = benchmark::Counter(serverSeconds * 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RefreshOverhead)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(1.0);

void BM_RefreshWall(benchmark::State& state) {
    MainViewModel viewModel;
    for (auto _ : state) {
        URLSession::shared().removeAllCachedResponses();
        bool ok = false;
        state.SetIterationTime(oneRefresh(viewModel, ok));
        if (!ok) {
            state.SkipWithError("refresh failed");
            break;
        }
    }
}
BENCHMARK(BM_RefreshWall)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    for (const char* sub : {"config", "cache", "data"}) QDir(home.path()).mkpath(sub);
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("Kestrova");
    // The chain's console lines would drown the report.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    SampleServices services;
    if (!services.start(0)) return 1;
    server = &services;
    UserDefaults::setStandardPathForTesting(home.filePath("defaults.plist"));
    const QVariantMap info{{"WeatherID", "bench"},
                           {"WeatherID2", "bench"},
                           {"WeatherRetryKey", "bench"},
                           {"WeatherBaseURL", services.baseURL()},
                           {"PrayerBaseURL", services.baseURL()}};
    Bundle::setInfoDictionaryForTesting(&info);
    setPrayerFirstLayoutForTesting(true);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    services.stop();
    return 0;
}
