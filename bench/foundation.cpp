// Costs of the foundation calls the screens make per cell: a new date formatter for every
// text, calendar fields, localized lookups and writing the defaults file.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"

using namespace kestrova;

// Each pass builds and configures a new formatter before formatting one text, so the time covers
// the setup (time zone, locale, both AM/PM lookups, format) as well as the string; set it beside
// BM_ReusedFormatter to see what the setup alone costs. The "@numbers=latn" keyword asks for Latin
// digits whatever the current locale.
static void BM_NewFormatterPerText(benchmark::State& state) {
    const QString locale = Locale::currentIdentifier() + "@numbers=latn";
    double epoch = 1718100000;
    // Moving one hour per pass gives every pass a different time to format.
    for (auto _ : state) {
        DateFormatter formatter;
        formatter.setTimeZone(TimeZone::gmt());
        formatter.setLocaleIdentifier(locale);
        formatter.setAMSymbol(L("AM"));
        formatter.setPMSymbol(L("PM"));
        formatter.setDateFormat("h:mm a  •  d MMM yyyy");
        benchmark::DoNotOptimize(formatter.string(Date{epoch}));
        epoch += 3600;
    }
}
BENCHMARK(BM_NewFormatterPerText)->Unit(benchmark::kMicrosecond);

static void BM_ReusedFormatter(benchmark::State& state) {
    // Configured once outside the loop, so only string() is timed.
    DateFormatter formatter;
    formatter.setTimeZone(TimeZone::gmt());
    formatter.setDateFormat("h a");
    double epoch = 1718100000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatter.string(Date{epoch}));
        epoch += 3600;
    }
}
BENCHMARK(BM_ReusedFormatter)->Unit(benchmark::kMicrosecond);

static void BM_CalendarWeekday(benchmark::State& state) {
    Calendar calendar = Calendar::current();
    calendar.setTimeZone(TimeZone::named("Asia/Riyadh"));
    double epoch = 1718100000;
    // A day per pass moves the weekday through all seven values.
    for (auto _ : state) {
        benchmark::DoNotOptimize(calendar.weekday(Date{epoch}));
        epoch += 86400;
    }
}
BENCHMARK(BM_CalendarWeekday)->Unit(benchmark::kMicrosecond);

static void BM_LocalizedLookup(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(L("Cancel"));
}
BENCHMARK(BM_LocalizedLookup);

// Saving the cities list, as the search screen does after each choice.
static void BM_SynchronizeCities(benchmark::State& state) {
    // The QTemporaryDir and its file are removed when the function returns.
    QTemporaryDir dir;
    UserDefaults store(dir.filePath("defaults.plist"));
    QVariantList cities;
    // The list is built once, before timing; e.g. i = 2 gives "City 2" at 26.7, 48.6.
    for (int i = 0; i < state.range(0); ++i)
        cities.append(QVariantMap{{"name", QString("City %1").arg(i)}, {"lat", 24.7 + i}, {"lon", 46.6 + i}});
    for (auto _ : state) {
        store.setObject(cities, "citiesList");
        benchmark::DoNotOptimize(store.synchronize());
    }
}
BENCHMARK(BM_SynchronizeCities)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

// A store holding that many cities, written once.
static void storeCities(const QString& path, int count) {
    // synchronize() puts the file on disk, so a later store opened on the same path reads these
    // cities.
    UserDefaults store(path);
    QVariantList cities;
    for (int i = 0; i < count; ++i)
        cities.append(QVariantMap{{"name", QString("City %1").arg(i)}, {"lat", 24.7 + i}, {"lon", 46.6 + i}});
    store.setObject(cities, "citiesList");
    store.synchronize();
}

// Writing a store with many cities, as any change of another key does; the time should grow
// with the count, not its square.
static void BM_WriteManyCities(benchmark::State& state) {
    QTemporaryDir dir;
    storeCities(dir.filePath("defaults.plist"), int(state.range(0)));
    // A second store reads the file that storeCities wrote; the loop changes only "openCount", so
    // each synchronize rewrites every stored city with it.
    UserDefaults store(dir.filePath("defaults.plist"));
    qint64 count = 0;
    for (auto _ : state) {
        // Pre-increment stores a new value each pass: 1, 2, 3 and so on.
        store.setObject(++count, "openCount");
        benchmark::DoNotOptimize(store.synchronize());
    }
}
BENCHMARK(BM_WriteManyCities)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Reading it, as every start does.
static void BM_LoadManyCities(benchmark::State& state) {
    QTemporaryDir dir;
    storeCities(dir.filePath("defaults.plist"), int(state.range(0)));
    for (auto _ : state) {
        // The store is made inside the loop, so every pass opens and reads the file again.
        UserDefaults store(dir.filePath("defaults.plist"));
        benchmark::DoNotOptimize(store.array("citiesList"));
    }
}
BENCHMARK(BM_LoadManyCities)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QTemporaryDir home;
    // Set before the application exists, so the config paths it looks up point into the temporary
    // folder.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    UserDefaults::setStandardPathForTesting(home.filePath("defaults.plist"));
    Localization::reload();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared while the temporary folder still exists, before it is removed on return.
    UserDefaults::setStandardPathForTesting({});
    return 0;
}
