// The condition record: the icon table, the key paths, and the four answers mapped into
// records, with absent, mistyped and oversized fields.
#include <gtest/gtest.h>

#include "Legacy/WXAnswers.h"
#include "Legacy/WXCondition.h"
#include "Legacy/WXDailyForecast.h"
#include "LegacyTestSupport.h"

using namespace kestrova;

namespace {

JSON body(const char* text) { return JSON::parse(QByteArray(text)); }

// A current-weather answer as the service sends it, Riyadh in June.
const char* riyadhNow = R"({"coord":{"lon":46.6753,"lat":24.7136},
 "weather":[{"id":800,"main":"Clear","description":"clear sky","icon":"01d"}],
 "base":"stations",
 "main":{"temp":31.99,"feels_like":29.93,"temp_min":30.5,"temp_max":33.1,"pressure":1010,"humidity":12},
 "visibility":10000,"wind":{"speed":4.12,"deg":350,"gust":5.2},"clouds":{"all":0},
 "dt":1718100000,"sys":{"type":1,"id":7424,"country":"SA","sunrise":1718071623,"sunset":1718120750},
 "timezone":10800,"id":108410,"name":"Riyadh","cod":200})";

// An absent icon means the record carries none; an absent image means no picture is expected.
struct IconCase {
    std::optional<QString> icon;
    std::optional<QString> image;
};

TEST(WXConditionImages, IconCodesMapToTheirPicturesAndUnknownOnesToNothing) {
    // Lookup is exact: an upper-case "01N", a leading space, the unknown "99d", an empty string
    // and no icon at all each give nothing.
    const IconCase cases[] = {
        {"01d", "weather-clear"},     {"01n", "weather-moon"},        {"02n", "weather-few-night"},
        {"03d", "weather-few"},       {"04n", "weather-broken"},      {"09d", "weather-shower"},
        {"10n", "weather-rain-night"}, {"11d", "weather-tstorm"},     {"13n", "weather-snow"},
        {"50d", "weather-mist"},      {"01N", std::nullopt},          {" 01d", std::nullopt},
        {"99d", std::nullopt},        {QString(), std::nullopt},      {std::nullopt, std::nullopt},
    };
    for (const IconCase& c : cases) {
        WXCondition record;
        record.icon = c.icon;
        EXPECT_EQ(record.imageName(), c.image) << c.icon.value_or("(none)").toStdString();
    }
    // The table has exactly 18 codes, more than the cases above test; the loop below checks every
    // picture, the untested ones included.
    EXPECT_EQ(WXCondition::imageMap().size(), 18);
    // The same table for the whole process.
    EXPECT_EQ(&WXCondition::imageMap(), &WXCondition::imageMap());
    // Every picture of the table is in the bundle.
    for (const QString& name : WXCondition::imageMap()) {
        // Each name is looked up as an svg resource of the main bundle; an empty path means the
        // file is not there.
        EXPECT_FALSE(Bundle::main().pathForResource(name, "svg").isEmpty()) << name.toStdString();
    }
}

TEST(WXConditionImages, TheKeyPathTableNamesThirteenPropertiesAndNoCountry) {
    // Dotted paths reach nested members, e.g. tempHigh from main.temp_max; country has no entry
    // even though the current-answer mapping fills it.
    const QMap<QString, QString> paths = WXCondition::JSONKeyPathsByPropertyKey();
    EXPECT_EQ(paths.size(), 13);
    EXPECT_FALSE(paths.contains("country"));
    EXPECT_EQ(paths.value("date"), "dt");
    EXPECT_EQ(paths.value("tempHigh"), "main.temp_max");
    EXPECT_EQ(paths.value("sunset"), "sys.sunset");
    EXPECT_EQ(paths.value("conditionDescription"), "weather.description");
    EXPECT_EQ(paths.value("windSpeed"), "wind.speed");
}

TEST(WXConditionImages, ADailyForecastIsAConditionRecord) {
    // Held through a base-class pointer, the day record uses the same icon table: the day code 10d
    // gives weather-rain, while 10n gives weather-rain-night.
    std::shared_ptr<WXCondition> day = std::make_shared<WXDailyForecast>();
    day->icon = QStringLiteral("10d");
    EXPECT_EQ(day->imageName(), QStringLiteral("weather-rain"));
}

TEST(WXAnswersCurrent, ARealAnswerFillsTheRecord) {
    // Times are whole Unix seconds carried into Date unchanged, and temperatures pass through
    // exactly as sent.
    const auto r = WXAnswers::currentCondition(body(riyadhNow));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->date, Date{1718100000});
    EXPECT_EQ(r->humidity, 12);
    EXPECT_EQ(r->temperature, 31.99);
    EXPECT_EQ(r->tempHigh, 33.1);
    EXPECT_EQ(r->tempLow, 30.5);
    EXPECT_EQ(r->locationName, QStringLiteral("Riyadh"));
    EXPECT_EQ(r->sunrise, Date{1718071623});
    EXPECT_EQ(r->sunset, Date{1718120750});
    EXPECT_EQ(r->conditionDescription, QStringLiteral("clear sky"));
    EXPECT_EQ(r->icon, QStringLiteral("01d"));
    EXPECT_EQ(r->country, QStringLiteral("SA"));
    // No request fills these.
    EXPECT_FALSE(r->condition);
    EXPECT_FALSE(r->windBearing);
    EXPECT_FALSE(r->windSpeed);
}

// name labels the trace, json is the body, and check holds the expectations for that body's
// record.
struct FieldCase {
    const char* name;
    const char* json;
    std::function<void(const WXCondition&)> check;
};

TEST(WXAnswersCurrent, AbsentMistypedAndOversizedFields) {
    // A 5000-character name, checked after the loop, must come back cut to exactly maxTextLength
    // characters.
    const QString longName(5000, QLatin1Char('x'));
    const QByteArray longBody = "{\"name\":\"" + longName.toUtf8() + "\"}";
    const FieldCase cases[] = {
        {"two weather entries: the second one counts",
         R"({"weather":[{"description":"haze","icon":"50d"},{"description":"light rain","icon":"10n"}]})",
         [](const WXCondition& r) {
             // With two entries the later one supplies both description and icon, and the image
             // follows that icon.
             EXPECT_EQ(r.conditionDescription, QStringLiteral("light rain"));
             EXPECT_EQ(r.icon, QStringLiteral("10n"));
             EXPECT_EQ(r.imageName(), QStringLiteral("weather-rain-night"));
         }},
        {"an empty weather list", R"({"weather":[]})",
         [](const WXCondition& r) {
             // An empty list leaves both fields absent rather than setting empty strings.
             EXPECT_FALSE(r.conditionDescription);
             EXPECT_FALSE(r.icon);
         }},
        {"a weather object instead of a list", R"({"weather":{"description":"dust","icon":"50n"}})",
         [](const WXCondition& r) {
             // A single object in place of the list is read as its only entry.
             EXPECT_EQ(r.conditionDescription, QStringLiteral("dust"));
             EXPECT_EQ(r.icon, QStringLiteral("50n"));
         }},
        {"no dt: the first instant of 1970", R"({"name":"Nowhere"})",
         [](const WXCondition& r) {
             // Absent times fall back to Date{0} instead of staying absent, while absent numbers
             // stay absent.
             EXPECT_EQ(r.date, Date{0});
             EXPECT_EQ(r.sunrise, Date{0});
             EXPECT_FALSE(r.temperature);
         }},
        {"the refusal of a key maps to an empty record",
         R"({"cod":401,"message":"Invalid API key. Please see https://openweathermap.org/faq#error401 for more info."})",
         [](const WXCondition& r) {
             // An error answer still yields a record, with every optional field absent and the
             // date at zero.
             EXPECT_EQ(r.date, Date{0});
             EXPECT_FALSE(r.locationName);
             EXPECT_FALSE(r.temperature);
             EXPECT_FALSE(r.icon);
         }},
        {"texts and numbers of the wrong type read as absent",
         R"({"dt":"1718100000","name":5,"main":{"temp":"31","humidity":true,"temp_max":null},
             "sys":{"country":["SA"],"sunrise":{"t":1}},"weather":[{"description":7,"icon":false}]})",
         [](const WXCondition& r) {
             // A number sent as text, a boolean, a null, a list or an object where a scalar
             // belongs each count as absent, so dt sent as a string still gives Date{0}.
             EXPECT_EQ(r.date, Date{0});
             EXPECT_FALSE(r.locationName);
             EXPECT_FALSE(r.temperature);
             EXPECT_FALSE(r.humidity);
             EXPECT_FALSE(r.tempHigh);
             EXPECT_FALSE(r.country);
             EXPECT_EQ(r.sunrise, Date{0});
             EXPECT_FALSE(r.conditionDescription);
             EXPECT_FALSE(r.icon);
         }},
        {"numbers no weather can have", R"({"main":{"temp":1e300,"temp_min":-1e7,"temp_max":45.5}})",
         [](const WXCondition& r) {
             // 1e300 and -1e7 are dropped as out of range while 45.5 is kept, so each temperature
             // is judged on its own.
             EXPECT_FALSE(r.temperature);
             EXPECT_FALSE(r.tempLow);
             EXPECT_EQ(r.tempHigh, 45.5);
         }},
        {"a time beyond the year 9999", R"({"dt":9007199254740991})",
         [](const WXCondition& r) { EXPECT_EQ(r.date, Date{0}); }},
        {"an icon code longer than any", R"({"weather":[{"icon":"01d01d01d01d01d"}]})",
         [](const WXCondition& r) {
             // The 15-character code is cut to its first 8 characters, "01d01d01", which matches
             // no table entry, so there is no image.
             EXPECT_EQ(r.icon, QStringLiteral("01d01d01"));
             EXPECT_FALSE(r.imageName());
         }},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        const JSON parsed = body(c.json);
        // Asserting an object first tells a broken literal apart from a mapping failure.
        ASSERT_TRUE(parsed.isObject());
        const auto r = WXAnswers::currentCondition(parsed);
        // currentCondition returns a record for every object here, the error answer included.
        ASSERT_TRUE(r);
        c.check(*r);
    }
    const auto r = WXAnswers::currentCondition(JSON::parse(longBody));
    ASSERT_TRUE(r->locationName);
    EXPECT_EQ(r->locationName->size(), WXAnswers::maxTextLength);
}

// Builds a forecast answer of count entries. dt starts at 1718107200 and steps 86400 seconds for
// days or 10800 for hourly steps. For i = 2 an hourly entry has dt 1718128800, temp 27 and
// description "step 2", and a daily one has min 22 and max 32.
QByteArray forecastList(int count, bool daily) {
    QByteArray items;
    for (int i = 0; i < count; ++i) {
        if (i) items += ',';
        const QByteArray dt = QByteArray::number(1718107200 + i * (daily ? 86400 : 10800));
        if (daily)
            items += R"({"dt":)" + dt + R"(,"temp":{"day":38.2,"min":)" + QByteArray::number(20 + i) +
                     R"(,"max":)" + QByteArray::number(30 + i) +
                     R"(},"weather":[{"id":800,"main":"Clear","description":"day )" + QByteArray::number(i) +
                     R"(","icon":"01d"}]})";
        else
            items += R"({"dt":)" + dt + R"(,"main":{"temp":)" + QByteArray::number(25 + i) +
                     R"(},"weather":[{"description":"step )" + QByteArray::number(i) + R"(","icon":"02n"}]})";
    }
    // cod is sent as a string here, unlike the numeric cod of the error answers, and cnt matches
    // count.
    return R"({"cod":"200","message":0,"cnt":)" + QByteArray::number(count) + R"(,"list":[)" + items + "]}";
}

TEST(WXAnswersForecasts, HourlyStepsKeepTheirOrderAndAreCutToTwelve) {
    // Forty entries go in, and the first twelve come out in the order sent.
    const auto steps = WXAnswers::hourlyConditions(JSON::parse(forecastList(40, false)));
    ASSERT_EQ(steps.size(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(steps[i]->date, Date{double(1718107200 + i * 10800)});
        EXPECT_EQ(steps[i]->temperature, 25 + i);
        EXPECT_EQ(steps[i]->conditionDescription, QStringLiteral("step %1").arg(i));
        EXPECT_EQ(steps[i]->icon, QStringLiteral("02n"));
        // An hourly entry carries only main.temp, so the high stays absent.
        EXPECT_FALSE(steps[i]->tempHigh);
    }
}

TEST(WXAnswersForecasts, SevenDaysInTheAnswersOrderWithHighAndLow) {
    // Days read temp.min and temp.max into tempLow and tempHigh and leave temperature empty; a
    // 16-day answer is cut to 7.
    const auto days = WXAnswers::dailyConditions(JSON::parse(forecastList(7, true)));
    ASSERT_EQ(days.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(days[i]->tempHigh, 30 + i);
        EXPECT_EQ(days[i]->tempLow, 20 + i);
        EXPECT_FALSE(days[i]->temperature);
        EXPECT_EQ(days[i]->conditionDescription, QStringLiteral("day %1").arg(i));
    }
    EXPECT_EQ(WXAnswers::dailyConditions(JSON::parse(forecastList(16, true))).size(), 7);
}

TEST(WXAnswersForecasts, ListsThatAreMissingOrNotListsAreEmpty) {
    // An absent list, an object or a string in its place, and an error answer all give empty lists
    // from both mappers.
    for (const char* text : {R"({"cod":"200"})", R"({"list":{"dt":1}})", R"({"list":"none"})",
                             R"({"cod":401,"message":"Invalid API key."})"}) {
        EXPECT_TRUE(WXAnswers::hourlyConditions(body(text)).isEmpty()) << text;
        EXPECT_TRUE(WXAnswers::dailyConditions(body(text)).isEmpty()) << text;
    }
    // Entries that are not objects are skipped; the others keep their order.
    const auto steps = WXAnswers::hourlyConditions(
        body(R"({"list":[1,{"dt":10,"main":{"temp":3}},"x",null,{"dt":20},[{"dt":30}]]})"));
    // Of six entries only the two objects remain; the second has no main block, so its temperature
    // stays absent.
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0]->date, Date{10});
    EXPECT_EQ(steps[1]->date, Date{20});
    EXPECT_FALSE(steps[1]->temperature);
}

TEST(WXAnswersOneCall, TheCurrentMemberFillsTheRecord) {
    // The record comes from the current member, and as with the current answer the later of its
    // two weather entries, clear sky, wins.
    const auto r = WXAnswers::oneCallCondition(body(
        R"({"lat":24.7136,"lon":46.6753,"timezone":"Asia/Riyadh","timezone_offset":10800,
            "current":{"dt":1718100000,"sunrise":1718071623,"sunset":1718120750,"temp":32.4,"humidity":12,
                       "weather":[{"id":801,"main":"Clouds","description":"few clouds","icon":"02d"},
                                  {"id":800,"main":"Clear","description":"clear sky","icon":"01d"}]},
            "hourly":[],"daily":[]})"));
    EXPECT_EQ(r->date, Date{1718100000});
    EXPECT_EQ(r->sunrise, Date{1718071623});
    EXPECT_EQ(r->sunset, Date{1718120750});
    EXPECT_EQ(r->temperature, 32.4);
    EXPECT_EQ(r->conditionDescription, QStringLiteral("clear sky"));
    EXPECT_EQ(r->icon, QStringLiteral("01d"));
    // Humidity stays absent although current carries 12, and this answer has no name to fill
    // locationName.
    EXPECT_FALSE(r->humidity);
    EXPECT_FALSE(r->locationName);
}

TEST(WXConditionLists, RecordsTravelThroughVariantListsAndStrangersAreLeftOut) {
    auto a = std::make_shared<WXCondition>();
    a->temperature = 1;
    auto b = std::make_shared<WXCondition>();
    b->temperature = 2;
    // toVariantList wraps each shared pointer; fromVariantList keeps only entries holding a
    // non-null record, so the inserted string and the null pointer drop out.
    QVariantList list = WXCondition::toVariantList({a, b});
    list.insert(1, QVariant(QStringLiteral("not a record")));
    list.append(QVariant::fromValue(std::shared_ptr<WXCondition>()));
    const auto back = WXCondition::fromVariantList(list);
    ASSERT_EQ(back.size(), 2);
    // shared_ptr equality compares addresses, so the records come back as the same objects, in
    // order.
    EXPECT_EQ(back[0], a);
    EXPECT_EQ(back[1], b);
}

}  // namespace
