// Costs the screens pay per call: a location manager per compass or wind card (each one
// asks the platform for its status), and reading and editing the saved cities, which the
// forecast screen does on every refresh and every search result.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "Data/SavedCities.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Location/LocationManager.h"

using namespace kestrova;

static void BM_NewLocationManager(benchmark::State& state) {
    for (auto _ : state) {
        CLLocationManager manager;
        benchmark::DoNotOptimize(manager.authorizationStatus());
    }
    QCoreApplication::processEvents();  // the managers' queued status reports
}
BENCHMARK(BM_NewLocationManager)->Unit(benchmark::kMicrosecond);

static void storeCities(int count) {
    QVariantList cities;
    for (int i = 0; i < count; ++i)
        cities.append(QVariantMap{{"name", QString("City %1").arg(i)}, {"lat", 10.0 + i}, {"lon", 20.0 + i}});
    UserDefaults::standard().setObject(cities, "citiesList");
}

static void BM_LoadSavedCities(benchmark::State& state) {
    storeCities(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(loadSavedCities());
}
BENCHMARK(BM_LoadSavedCities)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same place added again: one entry replaced and the list stored again (in memory; the
// store writes its file later).
static void BM_AddSavedCity(benchmark::State& state) {
    storeCities(int(state.range(0)));
    const SavedCity city{{"name", "City 0"}, {"lat", 10.0}, {"lon", 20.0}};
    for (auto _ : state) addSavedCity(city);
}
BENCHMARK(BM_AddSavedCity)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QVariantMap info;  // no NMEA log: the platform's own sources are probed
    Bundle::setInfoDictionaryForTesting(&info);
    UserDefaults::setStandardPathForTesting(home.filePath("defaults.plist"));
    Localization::reload();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    UserDefaults::setStandardPathForTesting({});
    return 0;
}
