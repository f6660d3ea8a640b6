/*
 * Tests that WeatherKitHelper::map turns a WeatherKit forecast into the app's WeatherModel, and
 * that fetchWeather reports each outcome through its completion. Every mapping test starts from
 * sample(), a fixed forecast around the constant nine. Each then changes only the fields under
 * test and calls map with a device offset in seconds, a current time and a logging flag. The
 * expectations pin down how each time is shifted by the offset, conversion to Celsius and metres
 * per second, the hourly cut-off, and fields left absent when a number cannot be used. The fetch
 * test swaps the service's provider for each case and resets it afterwards.
 */
#include "Data/WeatherKitHelper.h"
#include "NetworkFixture.h"

namespace kestrova::testing {
namespace {

using namespace WeatherKit;

constexpr qint64 nine = 1797411600;  // 2026-12-16 09:00 GMT

// One forecast day beginning at start. Sunrise falls six hours plus 0.9 s in and sunset seventeen
// hours in; withSun false leaves sun unset, for a day without sun events.
DayWeather day(qint64 start, double high, double low, bool withSun = true) {
    DayWeather d;
    d.date = Date{double(start)};
    d.highTemperature = {high, Unit::Celsius};
    d.lowTemperature = {low, Unit::Celsius};
    d.condition = {QStringLiteral("Mostly Clear")};
    d.symbolName = QStringLiteral("cloud.sun");
    if (withSun) d.sun = {Date{double(start + 6 * 3600 + 0.9)}, Date{double(start + 17 * 3600)}};
    d.precipitationChance = 0.35;
    d.precipitation = Precipitation::Rain;
    return d;
}

// The current weather is 0.75 s past nine, a fraction the mapping drops. There are eight hours,
// from three before nine to four after, each at 20 plus its index, so the hour at nine reads 20.
Weather sample() {
    Weather w;
    w.currentWeather.date = Date{double(nine) + 0.75};
    w.currentWeather.temperature = {21.5, Unit::Celsius};
    w.currentWeather.apparentTemperature = {20.25, Unit::Celsius};
    w.currentWeather.wind = {{18, Unit::KilometersPerHour}, {271.9, Unit::Degrees}};
    w.currentWeather.condition = {QStringLiteral("Clear")};
    w.currentWeather.symbolName = QStringLiteral("sun.max");
    for (int h = -3; h < 5; ++h) {
        HourWeather hour;
        hour.date = Date{double(nine + h * 3600)};
        hour.temperature = {20.0 + h, Unit::Celsius};
        hour.condition = {QStringLiteral("Clear")};
        hour.symbolName = QStringLiteral("sun.max");
        w.hourlyForecast.append(hour);
    }
    // The three days begin at the midnight GMT before nine, and the second has no sun events.
    const qint64 midnight = nine - 9 * 3600;
    w.dailyForecast = {day(midnight, 24, 12), day(midnight + 86400, 23, 11, false),
                       day(midnight + 2 * 86400, 22, 10)};
    return w;
}

TEST(WeatherKitMapping, CurrentHourlyAndDailyShiftedByTheDeviceOffset) {
    const qint64 offset = 10800;  // a device at GMT+3
    // The current time is nine plus 1800 s, half past the hour.
    const WeatherModel m = WeatherKitHelper::map(sample(), offset, nine + 1800, false);
    ASSERT_TRUE(m.current);
    const kestrova::CurrentWeather& c = *m.current;
    EXPECT_EQ(c.dt, nine + offset);  // 09:00 GMT shows as 12:00
    EXPECT_EQ(c.timeZoneOffset, 0);
    EXPECT_FALSE(c.cityName);
    // The first day's sunrise is midnight + 6 h + 0.9 s, which is nine - 3 h; the fraction is
    // dropped and the offset added.
    EXPECT_EQ(c.sunrise, nine - 3 * 3600 + offset);
    EXPECT_EQ(c.sunset, nine + 8 * 3600 + offset);
    EXPECT_EQ(c.temp, 21.5f);
    EXPECT_EQ(c.feels_like, 20.25f);
    EXPECT_FLOAT_EQ(c.wind_speed.value_or(-1), 5.0f);  // 18 km/h in metres per second
    // 271.9 degrees maps to 271, so the direction is truncated, not rounded.
    EXPECT_EQ(c.wind_deg, 271);
    // The current range is taken from the first day, 24 and 12.
    EXPECT_EQ(c.tempMax, 24.0f);
    EXPECT_EQ(c.tempMin, 12.0f);
    ASSERT_TRUE(c.weather);
    EXPECT_FALSE(c.weather->id);
    EXPECT_FALSE(c.weather->main);
    EXPECT_EQ(c.weather->description, QStringLiteral("Clear"));
    EXPECT_EQ(c.weather->icon, QStringLiteral("sun.max"));

    // The hour under way (09:00 at 09:30) and later ones stay; hours already over go.
    ASSERT_EQ(m.hourly.size(), 5);
    // The hours at 06, 07 and 08 GMT end before 09:30 and are dropped; 09 to 13 remain, five in
    // all.
    EXPECT_EQ(m.hourly.first().dt, nine + offset);
    EXPECT_EQ(m.hourly.first().temp, 20.0f);
    EXPECT_EQ(m.hourly.last().dt, nine + 4 * 3600 + offset);

    ASSERT_EQ(m.daily.size(), 3);  // every day, the one begun included
    const DailyWeather& d = m.daily.first();
    EXPECT_EQ(d.dt, nine - 9 * 3600 + offset);
    // The day's temp is its high, 24.
    EXPECT_EQ(d.temp, 24.0f);
    EXPECT_EQ(d.tempMax, 24.0f);
    EXPECT_EQ(d.tempMin, 12.0f);
    EXPECT_EQ(d.sunriseTime, nine - 3 * 3600 + offset);
    EXPECT_FLOAT_EQ(d.precipProbability.value_or(-1), 0.35f);
    EXPECT_EQ(d.precipType, QStringLiteral("Rain"));
    EXPECT_FALSE(d.humidity);
    EXPECT_FALSE(d.windSpeed);
    EXPECT_FALSE(d.moonPhase);
    // A day without sun events (polar night) has 0 for both and the rest filled.
    EXPECT_EQ(m.daily[1].sunriseTime, 0);
    EXPECT_EQ(m.daily[1].sunsetTime, 0);
    EXPECT_EQ(m.daily[1].tempMax, 23.0f);
    EXPECT_FALSE(m.prayerTimes);
    EXPECT_FALSE(m.pollution);
}

// For offsets from -5 h to +14 h the same five hours stay, so the cut-off must compare now with
// the hour times before the offset is added to them.
TEST(WeatherKitMapping, HourlyCutOffComparesLikeWithLikeInEveryZone) {
    for (qint64 offset : {qint64(-18000), qint64(0), qint64(10800), qint64(50400)}) {
        SCOPED_TRACE(offset);
        const WeatherModel m = WeatherKitHelper::map(sample(), offset, nine + 1800, false);
        ASSERT_EQ(m.hourly.size(), 5);
        EXPECT_EQ(m.hourly.first().dt, nine + offset);
    }
}

// With no days, the current sunrise, sunset and temperature range fall back to 0 rather than being
// absent.
TEST(WeatherKitMapping, EmptyDailyGivesZeroSunAndRange) {
    Weather w = sample();
    w.dailyForecast.clear();
    const WeatherModel m = WeatherKitHelper::map(w, 0, nine, false);
    ASSERT_TRUE(m.current);
    EXPECT_EQ(m.current->sunrise, 0);
    EXPECT_EQ(m.current->sunset, 0);
    EXPECT_EQ(m.current->tempMin, 0.0f);
    EXPECT_EQ(m.current->tempMax, 0.0f);
    EXPECT_TRUE(m.daily.isEmpty());
}

// Both 50 F and 283.15 K give 10 C, and 10 m/s passes through unchanged.
TEST(WeatherKitMapping, UnitsAreConvertedToTheModelsOwn) {
    Weather w = sample();
    w.currentWeather.temperature = {50, Unit::Fahrenheit};
    w.currentWeather.apparentTemperature = {283.15, Unit::Kelvin};
    w.currentWeather.wind.speed = {10, Unit::MetersPerSecond};
    const WeatherModel m = WeatherKitHelper::map(w, 0, nine, false);
    EXPECT_FLOAT_EQ(m.current->temp.value_or(-1), 10.0f);
    EXPECT_FLOAT_EQ(m.current->feels_like.value_or(-1), 10.0f);
    EXPECT_FLOAT_EQ(m.current->wind_speed.value_or(-1), 10.0f);
}

// NaN, infinity and an out-of-range 1e300 degrees each leave their field empty. The current
// sunrise, read from the first day, goes too.
TEST(WeatherKitMapping, UnusableNumbersLeaveFieldsAbsent) {
    Weather w = sample();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    w.currentWeather.date = Date{nan};
    w.currentWeather.wind.direction = {1e300, Unit::Degrees};
    w.currentWeather.temperature = {nan, Unit::Celsius};
    w.dailyForecast[0].sun.sunrise = Date{std::numeric_limits<double>::infinity()};
    const WeatherModel m = WeatherKitHelper::map(w, 0, nine, false);
    EXPECT_FALSE(m.current->dt);
    EXPECT_FALSE(m.current->wind_deg);
    EXPECT_FALSE(m.current->temp);
    EXPECT_FALSE(m.current->sunrise);
    EXPECT_FALSE(m.daily[0].sunriseTime);
    // An offset that would overflow a time leaves that time absent.
    const WeatherModel far = WeatherKitHelper::map(sample(), std::numeric_limits<qint64>::max(), nine, false);
    EXPECT_FALSE(far.current->dt);
}

TEST(WeatherKitMapping, ConsoleLinesOfUnusableDatesGiveTheSameModel) {
    // The fetch logs every date it maps; a date no clock can show must not break that.
    ConsoleCapture::install();
    Weather w = sample();
    const double dates[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            1e300, -1e300};
    w.currentWeather.date = Date{dates[0]};
    // Hours 0 to 3 get NaN, infinity, 1e300 and -1e300. Four days appended after the three sample
    // ones get the same dates, so daily indices 3 to 6 hold the unusable ones.
    for (int i = 0; i < 4; ++i) {
        w.hourlyForecast[i].date = Date{dates[i]};
        w.dailyForecast.append(day(nine, 20, 10));
        w.dailyForecast.last().date = Date{dates[i]};
    }
    // Lines from building the input are dropped, so only lines written by the mapping are read
    // below.
    ConsoleCapture::clear();
    // The same input mapped with and without logging must give the same counts, so logging must
    // not change which entries survive.
    const WeatherModel logged = WeatherKitHelper::map(w, 10800, nine, true);
    const WeatherModel quiet = WeatherKitHelper::map(w, 10800, nine, false);
    EXPECT_FALSE(logged.current->dt);
    EXPECT_EQ(logged.hourly.size(), quiet.hourly.size());
    ASSERT_EQ(logged.daily.size(), quiet.daily.size());
    for (qsizetype i = 3; i < logged.daily.size(); ++i) EXPECT_FALSE(logged.daily[i].dt);
    const QStringList lines = ConsoleCapture::lines();
    // An unusable date is logged as its raw number.
    EXPECT_TRUE(lines.contains(QStringLiteral("daily : 1e+300"))) << lines.join('\n').toStdString();
    // A usable one, the first sample day at nine minus nine hours, is logged in GMT without the
    // 10800 offset.
    EXPECT_TRUE(lines.contains(QStringLiteral("daily : 2026-12-16T00:00:00Z")));
}

TEST(WeatherKitFetch, AnswerAndThrownErrorEachCompleteOnce) {
    struct Case {
        const char* name;
        WeatherService::Provider provider;
        bool model;
    };
    // A null provider makes the service unavailable; like a thrown error, it must give an error
    // and no model.
    const Case cases[] = {
        {"answer", [](const CLLocation&) { return sample(); }, true},
        {"thrown",
         [](const CLLocation&) -> Weather { throw WeatherError("The weather data is not available."); },
         false},
        {"unavailable", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeatherService::setProviderForTesting(c.provider);
        int calls = 0;
        bool success = false;
        std::optional<Error> error;
        std::optional<WeatherModel> model;
        WeatherKitHelper(WeatherService())
            .fetchWeather(CLLocation(24.7, 46.7),
                          [&](bool s, std::optional<Error> e, std::optional<WeatherModel> m) {
                              ++calls;
                              success = s;
                              error = e;
                              model = m;
                          });
        EXPECT_EQ(calls, 1);
        // success is true in all three cases; a failure shows only as an error next to an absent
        // model.
        EXPECT_TRUE(success);
        EXPECT_EQ(model.has_value(), c.model);
        EXPECT_EQ(error.has_value(), !c.model);
        if (model) {
            EXPECT_EQ(model->daily.size(), 3);
        }
    }
    // The provider is reset so later tests do not inherit the last case's provider.
    WeatherService::setProviderForTesting(nullptr);
}

}  // namespace
}  // namespace kestrova::testing
