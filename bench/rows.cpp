// The forecast rows and the reminder schedule run on the main thread after every refresh;
// both should take well under a frame (16 ms) so the table reloads without a hitch.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "Config/ProductVariant.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "Screens/Forecast/MainViewControllerPresentation.h"
#include "Screens/Reminders/AlarmHelper.h"
#include "Screens/Reminders/PushManager.h"

using namespace kestrova;

namespace {

constexpr qint64 monday = 1709553600;  // 2024-03-04 12:00

WeatherModel model() {
    WeatherModel m;
    CurrentWeather c;
    c.cityName = "Riyadh";
    c.dt = monday;
    c.temp = 27;
    WeatherDetails d;
    d.id = 800;
    d.icon = "01d";
    d.description = "clear sky";
    c.weather = d;
    m.current = c;
    for (int i = 0; i < 40; ++i) {
        HourlyWeather h;
        h.dt = monday + i * 10800;
        h.temp = 20 + i % 7;
        h.weather = d;
        m.hourly.append(h);
    }
    for (int i = 0; i < 16; ++i) {
        DailyWeather day;
        day.dt = monday + i * 86400;
        day.tempMax = 30;
        day.tempMin = 18;
        day.weather = d;
        m.daily.append(day);
    }
    PrayerTimesModel p;
    PrayerTimings t;
    t.Fajr = "04:52";
    t.Sunrise = "06:10";
    t.Dhuhr = "12:06";
    t.Asr = "15:28";
    t.Maghrib = "18:02";
    t.Isha = "19:32";
    p.timings = t;
    m.prayerTimes = p;
    return m;
}

// One refresh's rebuild: all rows from a full model, then the air-quality row.
void BM_RowModelRebuild(benchmark::State& state) {
    const WeatherModel weather = model();
    const QList<QVariantMap> cities = {{{"name", "Current Place"}, {"lat", 0.0}, {"lon", 0.0}}};
    PollutionModel air;
    air.aqi = 2;
    air.co = 201.94;
    air.no2 = 0.77;
    air.o3 = 68.66;
    air.pm2_5 = 0.5;
    air.pm10 = 0.54;
    MainViewControllerPresentation presentation;
    Clock::setForTesting(Date{double(monday + 3600)});
    for (auto _ : state) {
        presentation.update(weather, cities, false);
        presentation.updatePollution(air);
        benchmark::DoNotOptimize(presentation.rows.size());
    }
}
BENCHMARK(BM_RowModelRebuild)->Unit(benchmark::kMicrosecond);

// The moment the rows next read differently, looked for after every applied answer and at
// every such moment while the window stays open.
void BM_NextChangeAfter(benchmark::State& state) {
    MainViewControllerPresentation presentation;
    Clock::setForTesting(Date{double(monday + 3600)});
    presentation.update(model(), {}, false);
    for (auto _ : state) benchmark::DoNotOptimize(presentation.nextChangeAfter(Date{double(monday + 3600)}));
}
BENCHMARK(BM_NextChangeAfter)->Unit(benchmark::kMicrosecond);

// Replacing the whole reminder set for a forecast of N days (each reminder is one locked,
// atomic rewrite of the pending store).
void BM_ScheduleReminders(benchmark::State& state) {
    QTemporaryDir dir;
    UserNotificationCenter center(
        dir.filePath("reminders.json"), [] { return double(monday - 86400); }, nullptr);
    UserNotificationCenter::setCurrentForTesting(&center);
    Clock::setForTesting(Date{double(monday - 86400)});
    QList<DailyWeather> days = model().daily.mid(0, state.range(0));
    AlarmHelper helper;
    helper.alarmH = 7;
    helper.alarmM = 30;
    helper.alarmAM = 0;
    for (auto _ : state) helper.scheduleAlarms(days);
    UserNotificationCenter::setCurrentForTesting(nullptr);
    Clock::resetForTesting();
}
BENCHMARK(BM_ScheduleReminders)->Arg(1)->Arg(7)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Private folders, so the benchmark never touches the user's own defaults or reminders.
    QTemporaryDir home;
    for (const char* sub : {"config", "cache", "data"}) QDir(home.path()).mkpath(sub);
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
