/*
 * Checks the helpers that build the weather and prayer-times request addresses and that judge
 * weather answers. Coordinates become the shortest decimal text that reads back to the same
 * double. The language code is cut from the first preferred language. Query members follow a fixed
 * order with the caller's key part last. isUsableWeatherAnswer combines the HTTP status with the
 * body and its cod member.
 */
#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>
#include <limits>

#include "Data/ServiceURLs.h"

using namespace kestrova;
namespace WS = kestrova::ServiceURLs;

// Whole numbers keep a trailing .0, and -0.0 keeps its sign. Very small values switch to exponent
// form, such as 1e-05. 0.1 + 0.2 shows 17 significant digits, because any shorter text would read
// back as 0.3.
TEST(ServiceURLs, CoordinatesAreTheShortestTextThatReadsBack) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {24.7136, "24.7136"},
        {46.6753, "46.6753"},
        {46.0, "46.0"},
        {-79.3832, "-79.3832"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {0.5, "0.5"},
        {-0.5, "-0.5"},
        {180.0, "180.0"},
        {-180.0, "-180.0"},
        {100.25, "100.25"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {-0.000015, "-1.5e-05"},
        {1.0 / 3.0, "0.3333333333333333"},
        {59.913868, "59.913868"},
        {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(WS::coordinateText(test.value), QString(test.text)) << test.text;
        // Parsing the text must give back the identical double, not just a close one.
        EXPECT_EQ(WS::coordinateText(test.value).toDouble(), test.value) << test.text;
    }
}

// Empty pieces are skipped, so "-fr-FR" gives fr. An empty list, an empty text or "--" falls back
// to en.
TEST(ServiceURLs, LanguageCodeIsTheFirstPieceOfTheFirstLanguage) {
    struct Case {
        QStringList languages;
        const char* code;
    };
    const Case cases[] = {
        {{"en-US", "ar-SA"}, "en"},
        {{"ar-SA"}, "ar"},
        {{"zh-Hans-CN"}, "zh"},
        {{"ar"}, "ar"},
        {{}, "en"},
        {{""}, "en"},
        {{"--"}, "en"},
        {{"-fr-FR"}, "fr"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(WS::languageCode(test.languages), QString(test.code))
            << test.languages.join(',').toStdString();
}

TEST(ServiceURLs, RequestCarriesTheQueryInItsOrderWithTheKeyPartLast) {
    // The key part is appended unchanged after the fixed lat, lon, units and lang members, even
    // when it repeats lang. A trailing slash on the base does not double the slash before data.
    EXPECT_EQ(
        WS::requestURLText("https://api.openweathermap.org", WS::dailyEndpoint, 24.7136, 46.0, "ar",
                           "APPID=k1&lang=ar"),
        "https://api.openweathermap.org/data/2.5/forecast/daily?lat=24.7136&lon=46.0&units=Metric&lang=ar"
        "&APPID=k1&lang=ar");
    EXPECT_EQ(
        WS::requestURLText("http://127.0.0.1:8080/", WS::weatherEndpoint, -33.8688, 151.2093, "en",
                           WS::retryKeyPart("k2")),
        "http://127.0.0.1:8080/data/2.5/weather?lat=-33.8688&lon=151.2093&units=Metric&lang=en&APPID=k2");
    for (const char* endpoint :
         {WS::weatherEndpoint, WS::forecastEndpoint, WS::dailyEndpoint, WS::pollutionEndpoint}) {
        const QUrl url(WS::requestURLText("https://h", endpoint, 1.5, 2.5, "en", "APPID=k"));
        EXPECT_TRUE(url.isValid()) << endpoint;
        EXPECT_EQ(url.path(), QString("/data/2.5/") + endpoint);
        // No endpoint adds a cnt member to the query.
        EXPECT_FALSE(QUrlQuery(url).hasQueryItem("cnt"));
    }
}

TEST(ServiceURLs, ALanguageFromTheSettingsCannotAddQueryMembers) {
    // The language goes in percent-encoded as a single value, so its & and # start neither a new
    // member nor a fragment.
    const QUrl url(WS::requestURLText("https://h", WS::weatherEndpoint, 1, 2, "en&APPID=evil#x", "APPID=k"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.allQueryItemValues("APPID"), QStringList{"k"});
    EXPECT_EQ(query.queryItemValue("lang", QUrl::FullyDecoded), "en&APPID=evil#x");
    EXPECT_TRUE(url.fragment().isEmpty());
}

TEST(ServiceURLs, PrayerTimesRequest) {
    // The method number goes in as given, and coordinates use the same text as the weather
    // requests, including exponent form.
    EXPECT_EQ(WS::prayerTimesURLText("https://api.aladhan.com", 41.0082, 28.9784, 13),
              "https://api.aladhan.com/v1/timings?latitude=41.0082&longitude=28.9784&method=13");
    EXPECT_EQ(WS::prayerTimesURLText("http://127.0.0.1:9/", 24.0, -0.00001, 4),
              "http://127.0.0.1:9/v1/timings?latitude=24.0&longitude=-1e-05&method=4");
}

// An answer is usable only when three things hold. The status, when known, lies in 200 to 299, and
// the body is present and parses as a JSON object. A cod of 401, as a number, as 401.0 or as the
// exact text "401", rejects the answer. "404", " 401" and [401] do not.
TEST(ServiceURLs, UsableAnswers) {
    struct Case {
        std::optional<int> status;
        bool hasBody;
        const char* body;
        bool usable;
    };
    const Case cases[] = {
        {200, true, R"({"cod":200,"name":"Riyadh"})", true},
        {200, true, R"({"cod":"200","list":[]})", true},
        {200, true, R"({"cod":401,"message":"Invalid API key."})", false},
        {200, true, R"({"cod":"401","message":"Invalid API key."})", false},
        {401, true, R"({"cod":401})", false},
        {404, true, R"({"cod":"200"})", false},
        {429, true, R"({"cod":429})", false},
        {199, true, "{}", false},
        {300, true, "{}", false},
        {299, true, "{}", true},
        {std::nullopt, true, R"({"cod":200})", true},
        {std::nullopt, true, R"({"cod":"401"})", false},
        {200, false, "", false},
        {200, true, "<html>not json</html>", false},
        {200, true, "", false},
        {200, true, R"({"cod":"404","message":"city not found"})", true},
        {200, true, R"({"cod":" 401"})", true},
        {200, true, R"({"cod":401.0})", false},
        {200, true, R"({"cod":[401]})", true},
        {200, true, R"([{"cod":401}])", false},
        {200, true, R"("a text")", false},
        {200, true, R"({"cod":200,"list":[)", false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(WS::isUsableWeatherAnswer(test.status, test.hasBody, JSON::parse(test.body)), test.usable)
            << test.status.value_or(-1) << " " << test.body;
}
