/*
 * Tests how the WeatherModel records turn parsed service JSON into optional fields. CurrentWeather
 * reads its offset from the body's "timezone", while HourlyWeather and DailyWeather take it from
 * the caller; each adds that offset to every time it keeps. Members of the wrong JSON kind read as
 * missing, so the result is either an absent field or the type's default, and parsing never fails.
 * Saved fixture answers from modelFixture check a full mapping, and tables of small bodies check
 * each odd or malformed case. The listOf helpers are checked for how many leading items of a
 * "list" they keep and in what order.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Data/WeatherModel.h"
#include "ModelTestSupport.h"

using namespace kestrova;

namespace {

// The default WeatherDetails that any present element carries when its "weather" list has no
// usable first entry. The hourly table compares against it.
const WeatherDetails blankCondition{};

}  // namespace

TEST(CurrentWeather, MapsARealAnswerWithItsPlaceOffset) {
    // The offset comes from the answer's own "timezone", so every time is shifted by 3600. For
    // example, "dt" 1765872000 becomes 1765875600.
    const CurrentWeather oslo(modelFixture("weather_oslo.json"));
    CurrentWeather expected;
    expected.timeZoneOffset = 3600;
    // Sunrise, sunset and "dt" all get the same shift, so their differences match the raw answer.
    expected.dt = 1765872000 + 3600;
    expected.sunrise = 1765872912 + 3600;
    expected.sunset = 1765891578 + 3600;
    expected.temp = -3.42f;
    expected.feels_like = -8.1f;
    expected.tempMax = -2.05f;
    expected.tempMin = -4.6f;
    expected.wind_speed = 3.6f;
    expected.wind_deg = 200;
    expected.cityName = "Oslo";
    // Two conditions: only the first counts.
    expected.weather = condition(600, "Snow", "light snow", "13n");
    // The whole record is compared, so any field set that is not listed here would fail the test.
    EXPECT_EQ(oslo, expected);
}

TEST(CurrentWeather, KeepsArabicTextsAsSent) {
    const CurrentWeather cairo(modelFixture("weather_cairo_ar.json"));
    // The expectations are built with QString::fromUtf8 from this file's UTF-8 bytes, so non-ASCII
    // city and description texts must pass through unchanged.
    EXPECT_EQ(cairo.cityName, QString::fromUtf8("القاهرة"));
    ASSERT_TRUE(cairo.weather.has_value());
    EXPECT_EQ(cairo.weather->description, QString::fromUtf8("غيوم متناثرة"));
    EXPECT_EQ(cairo.timeZoneOffset, 7200);
    // 1765886400 + 7200 = 1765893600. This shows that the offset read from this body is applied to
    // "dt" too.
    EXPECT_EQ(cairo.dt, 1765886400 + 7200);
}

TEST(CurrentWeather, OddAnswersGiveTheDocumentedFields) {
    struct Case {
        const char* name;
        const char* body;
        std::function<void(CurrentWeather&)> expect;  // applied to a record with only the defaults below
    };
    // The base every case starts from: what a body with none of the members gives.
    const auto base = [](qint64 offset) {
        // A body that parses to nothing usable still yields present times. A missing time reads as
        // 0 and is then shifted, so it equals the offset, and the condition is a present blank
        // WeatherDetails rather than absent.
        CurrentWeather c;
        c.timeZoneOffset = offset;
        c.dt = offset;
        c.sunrise = offset;
        c.sunset = offset;
        c.weather = WeatherDetails{};
        return c;
    };
    // Non-object bodies give exactly the base. So do members of the wrong kind: text such as
    // "3600" or "31.9" is never converted to a number, and a list or object where the other is
    // expected is ignored.
    const Case cases[] = {
        {"not JSON", "<html><body>502 Bad Gateway</body></html>", [](CurrentWeather&) {}},
        {"empty body", "", [](CurrentWeather&) {}},
        {"a list at the top", "[1,2,3]", [](CurrentWeather&) {}},
        {"no timezone keeps the members",
         R"({"dt":1718100000,"sys":{"sunrise":1718071623,"sunset":1718120750}})",
         [](CurrentWeather& c) {
             // With no readable "timezone" the offset is 0, so the raw times are kept as sent.
             c.dt = 1718100000;
             c.sunrise = 1718071623;
             c.sunset = 1718120750;
         }},
        {"timezone as text counts as none", R"({"timezone":"3600","dt":100})",
         [](CurrentWeather& c) { c.dt = 100; }},
        {"timezone null", R"({"timezone":null,"dt":100})", [](CurrentWeather& c) { c.dt = 100; }},
        {"name as a number", R"({"name":108410})", [](CurrentWeather&) {}},
        {"temperatures as text", R"({"main":{"temp":"31.9","temp_max":"33","feels_like":null}})",
         [](CurrentWeather&) {}},
        {"main as a list", R"({"main":[31.9,33]})", [](CurrentWeather&) {}},
        {"sys as text", R"({"sys":"sunrise"})", [](CurrentWeather&) {}},
        {"weather as an object", R"({"weather":{"id":800,"main":"Clear"}})", [](CurrentWeather&) {}},
        {"weather empty", R"({"weather":[]})", [](CurrentWeather&) {}},
        {"weather with a null element", R"({"weather":[null]})", [](CurrentWeather&) {}},
        {"weather members of the wrong kind",
         R"({"weather":[{"id":"800","main":1,"description":[],"icon":{}}]})", [](CurrentWeather&) {}},
        {"wind degrees fractional", R"({"wind":{"speed":4.5,"deg":349.9}})",
         [](CurrentWeather& c) {
             c.wind_speed = 4.5f;
             // 349.9 becomes 349: the bearing is truncated toward zero, not rounded to 350.
             c.wind_deg = 349;
         }},
        {"a temperature beyond the float range",
         R"({"main":{"temp":1e300,"feels_like":-1e300,"temp_min":5}})",
         [](CurrentWeather& c) { c.tempMin = 5.0f; }},
    };
    // In the last case 1e300 and -1e300 do not fit a float, so "temp" and "feels_like" stay absent
    // while the in-range "temp_min" of 5 is kept.
    for (const Case& test : cases) {
        // Every body here lacks a numeric "timezone", so each expectation starts from an offset of
        // 0.
        CurrentWeather expected = base(0);
        test.expect(expected);
        // The case name labels any mismatch, because one loop runs all the bodies.
        EXPECT_EQ(CurrentWeather(JSON::parse(test.body)), expected) << test.name;
    }
}

TEST(CurrentWeather, OffsetsShiftEveryTimeAndMissingTimesBecomeTheOffset) {
    struct Case {
        const char* body;
        qint64 offset;
        // std::nullopt marks a time left absent. In the table this happens only when the shifted
        // sum overflows qint64, for example 9223372036854775000 + 3600 > 9223372036854775807.
        std::optional<qint64> dt, sunrise, sunset;
    };
    // Second row: the offset is -18000, so "dt" 1765886400 gives 1765868400 and sunrise 1765858230
    // gives 1765840230. The missing sunset reads as 0 and becomes -18000.
    const Case cases[] = {
        {R"({"timezone":3600,"dt":1000,"sys":{"sunrise":2000,"sunset":3000}})", 3600, 4600, 5600, 6600},
        {R"({"timezone":-18000,"dt":1765886400,"sys":{"sunrise":1765858230}})", -18000, 1765868400,
         1765840230, -18000},
        {R"({"timezone":19800})", 19800, 19800, 19800, 19800},
        // A huge "dt" is unreadable and counts as 0.
        {R"({"timezone":7200,"dt":1e300})", 7200, 7200, 7200, 7200},
        // A sum beyond 64 bits cannot be a time: the field is left absent.
        {R"({"timezone":3600,"dt":9223372036854775000})", 3600, std::nullopt, 3600, 3600},
        {R"({"timezone":-3600,"sys":{"sunset":-9223372036854775000}})", -3600, -3600, -3600, std::nullopt},
    };
    for (const Case& test : cases) {
        const CurrentWeather c(JSON::parse(test.body));
        EXPECT_EQ(c.timeZoneOffset, test.offset) << test.body;
        // Both sides are optionals, so an absent time and a present 0 are told apart.
        EXPECT_EQ(c.dt, test.dt) << test.body;
        EXPECT_EQ(c.sunrise, test.sunrise) << test.body;
        EXPECT_EQ(c.sunset, test.sunset) << test.body;
    }
}

// The 25200 offset is handed to each element, because the constructor takes it from the caller
// rather than from the item.
TEST(HourlyWeather, MapsTheFortyStepsOfAThreeHourForecast) {
    const JSON answer = modelFixture("forecast_jakarta.json");
    const std::optional<QList<JSON>> list = answer["list"].arrayValue();
    ASSERT_TRUE(list.has_value());
    QList<HourlyWeather> hourly;
    for (const JSON& item : *list) hourly.append(HourlyWeather(item, 25200));
    // The fixture holds exactly forty three-hour steps, and a direct loop keeps them all.
    ASSERT_EQ(hourly.size(), 40);

    HourlyWeather first;
    first.dt = 1765868400 + 25200;
    first.temp = 31.35f;
    first.weather = condition(500, "Rain", "light rain", "10d");
    // The whole step is compared, so only dt, temp and the first condition may be set on an hourly
    // record.
    EXPECT_EQ(hourly.first(), first);

    HourlyWeather last;
    last.dt = 1766289600 + 25200;
    last.temp = 29.77f;
    last.weather = condition(803, "Clouds", "broken clouds", "04d");
    EXPECT_EQ(hourly.last(), last);

    // Consecutive steps must stay 10800 s (three hours) apart, since the same offset is added to
    // each. The dereference relies on every fixture item having "dt".
    for (qsizetype i = 1; i < hourly.size(); ++i) EXPECT_EQ(*hourly[i].dt - *hourly[i - 1].dt, 10800) << i;
}

TEST(HourlyWeather, ElementsWithMissingPartsGiveTheDocumentedFields) {
    struct Case {
        const char* name;
        std::optional<const char*> body;  // nullopt: an absent value
        qint64 offset;
        std::optional<qint64> dt;
        std::optional<float> temp;
        std::optional<WeatherDetails> weather;
    };
    const WeatherDetails rain = condition(500, "Rain", "light rain", "10n");
    // An absent value gives a record with nothing set. Any present value, even null, gets dt equal
    // to the offset when "dt" is missing, and a blank condition. For example, null with -3600
    // gives dt -3600. Temp is kept only when it is a number.
    const Case cases[] = {
        {"absent value", std::nullopt, 3600, std::nullopt, std::nullopt, std::nullopt},
        {"empty object", "{}", 3600, 3600, std::nullopt, blankCondition},
        {"null element", "null", -3600, -3600, std::nullopt, blankCondition},
        {"no dt", R"({"main":{"temp":12.5}})", 25200, 25200, 12.5f, blankCondition},
        {"negative offset", R"({"dt":1765868400,"main":{"temp":-0.5}})", -18000, 1765850400, -0.5f,
         blankCondition},
        {"temp as text", R"({"dt":10,"main":{"temp":"12"}})", 0, 10, std::nullopt, blankCondition},
        {"main as a number", R"({"dt":10,"main":12})", 0, 10, std::nullopt, blankCondition},
        {"empty weather", R"({"dt":10,"weather":[]})", 0, 10, std::nullopt, blankCondition},
        {"weather as text", R"({"dt":10,"weather":"rain"})", 0, 10, std::nullopt, blankCondition},
        {"two conditions", R"({"dt":10,"weather":[{"id":500,"main":"Rain","description":"light rain",
          "icon":"10n"},{"id":701,"main":"Mist","description":"mist","icon":"50n"}]})",
         0, 10, std::nullopt, rain},
    };
    for (const Case& test : cases) {
        // The absent case reaches the constructor as std::nullopt, distinct from a parsed JSON
        // null.
        const std::optional<JSON> json =
            test.body ? std::optional<JSON>(JSON::parse(*test.body)) : std::optional<JSON>();
        HourlyWeather expected;
        expected.dt = test.dt;
        expected.temp = test.temp;
        expected.weather = test.weather;
        // Comparing the whole record checks that no other field is set.
        EXPECT_EQ(HourlyWeather(json, test.offset), expected) << test.name;
    }
}

TEST(DailyWeather, MapsASixteenDayAnswerWithANegativeOffset) {
    const JSON answer = modelFixture("daily_toronto.json");
    const std::optional<QList<JSON>> list = answer["list"].arrayValue();
    ASSERT_TRUE(list.has_value());
    QList<DailyWeather> daily;
    // Daily items get the caller's offset of -18000, so every daily time moves five hours earlier.
    for (const JSON& item : *list) daily.append(DailyWeather(item, -18000));
    ASSERT_EQ(daily.size(), 16);

    // The rainy fourth day, every field.
    DailyWeather rainy;
    // 1766163600 - 18000 = 1766145600, and the sunrise and sunset below are shifted the same way.
    rainy.dt = 1766163600 - 18000;
    rainy.temp = 1.02f;
    rainy.tempMax = 2.82f;
    rainy.tempMin = -3.18f;
    rainy.weather = condition(500, "Rain", "light rain", "10d");
    rainy.sunriseTime = 1766147630 - 18000;
    rainy.sunsetTime = 1766178445 - 18000;
    rainy.precipProbability = 0.62f;
    // Humidity and cloud cover arrive as percentages and are divided by 100, so 66 becomes 0.66
    // and 55 becomes 0.55.
    rainy.humidity = 66.0f / 100.0f;
    rainy.pressure = 1015.0f;
    rainy.windSpeed = 4.03f;
    rainy.windGust = 7.9f;
    rainy.windBearing = 321;
    rainy.apparentTemperatureMin = -6.88f;  // "night", not "morn" or "eve"
    rainy.apparentTemperatureMax = -4.08f;  // "day"
    rainy.cloudCover = 55.0f / 100.0f;
    // Index 3 is the fourth day of the list, and the whole record is compared.
    EXPECT_EQ(daily[3], rainy);

    // A dry day: "pop" 0 stays a present 0, and fully overcast is 1.
    EXPECT_EQ(daily[0].precipProbability, 0.0f);
    EXPECT_EQ(daily[15].cloudCover, 1.0f);
    // A humidity of 90 percent scales to 0.9.
    EXPECT_EQ(daily[15].humidity, 0.9f);
    // These fields are left absent on every day, since the mapping never fills them from this
    // service. The optionals test false when empty.
    for (const DailyWeather& day : daily) {
        EXPECT_FALSE(day.precipType || day.precipIntensity || day.precipIntensityMax || day.dewPoint ||
                     day.uvIndex || day.visibility || day.ozone || day.moonPhase);
    }
}

TEST(DailyWeather, ScaledAndMissingMembers) {
    struct Case {
        const char* body;
        std::optional<float> humidity, cloudCover, precipProbability;
    };
    // A missing, wrong-kind or out-of-range humidity or clouds value gives a present 0. The same
    // inputs leave "pop" absent. A real 0 stays a present 0 everywhere, and clouds 7 scales to
    // 0.07.
    const Case cases[] = {
        {R"({"humidity":65,"clouds":100,"pop":0.35})", 0.65f, 1.0f, 0.35f},
        {R"({})", 0.0f, 0.0f, std::nullopt},
        {R"({"humidity":"65","clouds":null,"pop":"0.35"})", 0.0f, 0.0f, std::nullopt},
        {R"({"humidity":0,"clouds":0,"pop":0})", 0.0f, 0.0f, 0.0f},
        {R"({"humidity":1e300,"clouds":-1e300,"pop":1e300})", 0.0f, 0.0f, std::nullopt},
        {R"({"humidity":100,"clouds":7,"pop":1})", 1.0f, 0.07f, 1.0f},
    };
    for (const Case& test : cases) {
        // The offset is 0 because only the scaled members are checked here.
        const DailyWeather day(JSON::parse(test.body), 0);
        EXPECT_EQ(day.humidity, test.humidity) << test.body;
        EXPECT_EQ(day.cloudCover, test.cloudCover) << test.body;
        EXPECT_EQ(day.precipProbability, test.precipProbability) << test.body;
    }
}

TEST(DailyWeather, AbsentValueGivesTheBlankDayAndAPresentOneAlwaysHasTimesAndCondition) {
    // Only a missing value gives the default-constructed day, with every field absent.
    const DailyWeather blank(std::nullopt, 10800);
    EXPECT_EQ(blank, DailyWeather());
    EXPECT_FALSE(blank.weather.has_value());
    EXPECT_FALSE(blank.dt.has_value());
    EXPECT_FALSE(blank.humidity.has_value());
    EXPECT_FALSE(blank.cloudCover.has_value());

    // Any present value, even null or a plain string, gives times equal to the offset, a humidity
    // and cloud cover of 0, and a blank condition.
    DailyWeather expected;
    expected.dt = 10800;
    expected.sunriseTime = 10800;
    expected.sunsetTime = 10800;
    expected.humidity = 0.0f;
    expected.cloudCover = 0.0f;
    expected.weather = WeatherDetails{};
    // The last body has a list for "temp", text for "feels_like" and an empty "weather" list, all
    // of which are ignored.
    for (const char* body : {"{}", "null", "\"a day\"", R"({"temp":[1,2],"feels_like":"cold","weather":[]})"})
        EXPECT_EQ(DailyWeather(JSON::parse(body), 10800), expected) << body;

    // Only "night" and "day" of "feels_like" are read.
    const DailyWeather feels(JSON::parse(R"({"feels_like":{"morn":1,"eve":2}})"), 0);
    // With only "morn" and "eve" present, both apparent temperatures stay absent.
    EXPECT_FALSE(feels.apparentTemperatureMin.has_value());
    EXPECT_FALSE(feels.apparentTemperatureMax.has_value());
}

TEST(WeatherModel, EmptyModelHasNothing) {
    // A default-constructed model has no current weather, empty lists and no prayer times or
    // pollution.
    const WeatherModel model;
    EXPECT_FALSE(model.current.has_value());
    EXPECT_TRUE(model.hourly.isEmpty());
    EXPECT_TRUE(model.daily.isEmpty());
    EXPECT_FALSE(model.prayerTimes.has_value());
    EXPECT_FALSE(model.pollution.has_value());
}

// An answer's "list" of that many numbered items: "dt" is the item's place.
static QByteArray numberedList(int count) {
    // "cod" is sent as text, as in the real answers the lists are read from.
    QByteArray body = R"({"cod":"200","list":[)";
    // A comma goes before each item but the first, and each "dt" is the item's index.
    for (int i = 0; i < count; ++i) body += (i ? ",{\"dt\":" : "{\"dt\":") + QByteArray::number(i) + "}";
    return body + "]}";
}

TEST(ForecastLists, KeepTheFirstStepsAndDaysTheServiceCanGiveInItsOrder) {
    struct Case {
        int items;
        qsizetype steps;
        qsizetype days;
    };
    // Steps are capped at 40 and days at 16, and shorter lists are kept whole. The 50000-item list
    // checks that the caps hold on a large input.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{7, 7, 7}, Case{16, 16, 16}, Case{17, 17, 16},
                          Case{40, 40, 16}, Case{41, 40, 16}, Case{50000, 40, 16}}) {
        const JSON answer = JSON::parse(numberedList(c.items));
        const QList<HourlyWeather> steps = HourlyWeather::listOf(answer, 60);
        const QList<DailyWeather> days = DailyWeather::listOf(answer, 60);
        ASSERT_EQ(steps.size(), c.steps) << c.items;
        ASSERT_EQ(days.size(), c.days) << c.items;
        // With an offset of 60, item i has dt i + 60, which shows that the first items are kept in
        // their original order.
        for (qsizetype i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].dt, i + 60) << c.items;
        for (qsizetype i = 0; i < days.size(); ++i) EXPECT_EQ(days[i].dt, i + 60) << c.items;
    }
    // No list, or something else than a list: nothing.
    for (const char* body : {"{}", "null", R"({"list":{"0":{"dt":1}}})", R"({"list":"days"})"}) {
        // A "list" that is an object with a numeric key, or a text value, is not read as a list.
        EXPECT_TRUE(HourlyWeather::listOf(JSON::parse(body), 0).isEmpty()) << body;
        EXPECT_TRUE(DailyWeather::listOf(JSON::parse(body), 0).isEmpty()) << body;
    }
}
