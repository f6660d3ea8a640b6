/*
 * Drives the fixture's in-process sample server through the shared URL session and checks that
 * each endpoint answers in the shape the app parses: weather, forecasts, air quality, prayer
 * timings, place search and elevation, plus injected failures and the request log. The get helper
 * sends one request, waits on the main thread for its completion, and returns the status, raw body
 * and parsed JSON together. Tests pin the server clock with setFixedTime before asking for
 * time-dependent answers, so sunrise, forecast steps and calendar dates come out the same on every
 * run.
 */
#include <QRegularExpression>

#include "NetworkFixture.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/JSON.h"

namespace kestrova::testing {
namespace {

class SampleServicesTest : public NetworkTest {
protected:
    // One reply as the tests see it. status stays 0 when no HTTP response came back. json is
    // whatever JSON::parse makes of the body, so a truncated body shows as a null JSON beside a
    // non-empty body.
    struct Answer {
        int status = 0;
        JSON json;
        QByteArray body;
    };
    Answer get(const QString& target) {
        // The slot lives on the heap and is shared with the completion. A completion that arrives
        // after get has given up still writes into live memory rather than into this stack frame.
        auto out = std::make_shared<std::optional<Answer>>();
        URLSession::shared().dataTask(
            URLRequest(QUrl(server.baseURL() + target)),
            [out](std::optional<QByteArray> data, std::optional<HTTPURLResponse> response,
                  std::optional<URLError>) {
                // This runs on the session's thread. The answer is built here, and only the
                // finished copy crosses to the main thread, where waitFor polls the slot.
                Answer a;
                a.status = response ? response->statusCode : 0;
                a.body = data.value_or(QByteArray());
                a.json = JSON::parse(a.body);
                dispatchMain([out, a] { *out = a; });
            });
        EXPECT_TRUE(waitFor([&] { return out->has_value(); }));
        // On a timeout the failed expectation above is recorded, and a default Answer (status 0,
        // empty body) is returned so the caller's checks fail plainly instead of throwing.
        return out->value_or(Answer{});
    }
    static constexpr qint64 now = 1797411600;  // 2026-12-16 09:00 GMT
};

TEST_F(SampleServicesTest, WeatherAnswersAreShapedLikeTheService) {
    server.setFixedTime(now);
    const Answer w = get("/data/2.5/weather?lat=30.05&lon=31.24&units=Metric&lang=ar&APPID=any&lang=ar");
    EXPECT_EQ(w.status, 200);
    EXPECT_EQ(w.json["cod"].intValue(), 200);  // a number here
    EXPECT_EQ(w.json["name"].stringValue(), QStringLiteral("Cairo"));
    // The offset is in seconds: 7200 is two hours east of UTC, which is what turns the fixed
    // instant into late morning locally for the checks below.
    EXPECT_EQ(w.json["timezone"].intValue(), 7200);
    EXPECT_TRUE(w.json["weather"][0]["description"].stringValue()->contains(QChar(0x0633)));  // Arabic text
    // Both times are Unix seconds, directly comparable with now. Their difference over 3600 is the
    // day length in hours, so 10.2 ± 0.5 accepts roughly 34920 to 38520 seconds.
    const qint64 sunrise = *w.json["sys"]["sunrise"].int64Value(),
                 sunset = *w.json["sys"]["sunset"].int64Value();
    EXPECT_LT(sunrise, now);  // 11:00 in Cairo is daytime
    EXPECT_GT(sunset, now);
    EXPECT_NEAR(double(sunset - sunrise) / 3600, 10.2, 0.5);  // a December day at 30° north

    const Answer f = get("/data/2.5/forecast?lat=51.5&lon=-0.12&units=Metric&lang=en&APPID=any");
    EXPECT_EQ(f.json["cod"].stringValue(), QStringLiteral("200"));  // text here
    const QList<JSON> steps = f.json["list"].arrayValue().value_or(QList<JSON>());
    // Forty steps 10800 s (three hours) apart cover five days. The loop checks each gap, and the
    // first step must already lie after the fixed clock.
    ASSERT_EQ(steps.size(), 40);
    for (int i = 1; i < steps.size(); ++i)
        EXPECT_EQ(*steps[i]["dt"].int64Value() - *steps[i - 1]["dt"].int64Value(), 10800);
    EXPECT_GT(*steps[0]["dt"].int64Value(), now);
    EXPECT_TRUE(steps[0]["main"]["temp"].doubleValue().has_value());
    EXPECT_EQ(f.json["city"]["name"].stringValue(), QStringLiteral("London"));

    const Answer d = get("/data/2.5/forecast/daily?lat=41&lon=29&units=Metric&lang=en&APPID=any");
    const QList<JSON> days = d.json["list"].arrayValue().value_or(QList<JSON>());
    ASSERT_EQ(days.size(), 7);  // the service's default count
    for (const JSON& day : days) {
        EXPECT_LT(*day["temp"]["min"].doubleValue(), *day["temp"]["max"].doubleValue());
        EXPECT_LT(*day["sunrise"].int64Value(), *day["sunset"].int64Value());
        EXPECT_TRUE(day["feels_like"]["night"].doubleValue().has_value());
    }

    const Answer p = get("/data/2.5/air_pollution?lat=24.7&lon=46.7&units=Metric&lang=en&APPID=any");
    EXPECT_FALSE(p.json["cod"].isNumber() || p.json["cod"].isString());  // none on success
    EXPECT_EQ(p.json["list"][0]["main"]["aqi"].intValue(), 3);
    EXPECT_TRUE(p.json["list"][0]["components"]["pm2_5"].doubleValue().has_value());

    // A latitude that is not a number is refused with HTTP 400.
    EXPECT_EQ(get("/data/2.5/weather?lat=abc&lon=1").status, 400);

    // The older screen's requests: a count on the forecasts, and the one-call answer.
    const QString legacy = "lat=24.713600&lon=46.675300&units=Metric&APPID=any&lang=en";
    // The count caps how many entries come back: 12 of the three-hourly forecast, and 7 or 16 of
    // the daily one. A count of 99 is held to 16, and an overflowing count such as 1e300 leaves
    // the full 40.
    EXPECT_EQ(get("/data/2.5/forecast?" + legacy + "&cnt=12").json["list"].arrayValue()->size(), 12);
    EXPECT_EQ(get("/data/2.5/forecast/daily?" + legacy + "&cnt=7").json["list"].arrayValue()->size(), 7);
    EXPECT_EQ(get("/data/2.5/forecast/daily?" + legacy + "&cnt=16").json["list"].arrayValue()->size(), 16);
    EXPECT_EQ(get("/data/2.5/forecast/daily?" + legacy + "&cnt=99").json["list"].arrayValue()->size(), 16);
    EXPECT_EQ(get("/data/2.5/forecast?" + legacy + "&cnt=1e300").json["list"].arrayValue()->size(), 40);
    // The one-call answer takes the same legacy query. It must give an offset of 10800 s (UTC+3),
    // 48 hourly and 8 daily entries, and a three-character icon code.
    const Answer one = get("/data/2.5/onecall?" + legacy);
    EXPECT_EQ(one.status, 200);
    EXPECT_EQ(one.json["timezone_offset"].intValue(), 10800);
    EXPECT_TRUE(one.json["current"]["temp"].doubleValue().has_value());
    EXPECT_EQ(one.json["current"]["weather"][0]["icon"].stringValue()->size(), 3);
    EXPECT_EQ(one.json["hourly"].arrayValue()->size(), 48);
    EXPECT_EQ(one.json["daily"].arrayValue()->size(), 8);
}

TEST_F(SampleServicesTest, PrayerPlacesAndElevationAnswers) {
    server.setFixedTime(now);
    const Answer t = get("/v1/timings?latitude=21.42&longitude=39.82&method=4");
    EXPECT_EQ(t.json["code"].intValue(), 200);
    const JSON timings = t.json["data"]["timings"];
    // Each named time must be zero-padded HH:MM. That padding is what lets the plain string
    // comparisons below order them, e.g. "05:10" < "12:20" < "19:45".
    for (const char* name : {"Fajr", "Sunrise", "Dhuhr", "Asr", "Sunset", "Maghrib", "Isha"})
        EXPECT_TRUE(
            QRegularExpression("^\\d\\d:\\d\\d$").match(timings[name].stringValue().value_or("")).hasMatch())
            << name;
    EXPECT_LT(*timings["Fajr"].stringValue(), *timings["Dhuhr"].stringValue());
    EXPECT_LT(*timings["Dhuhr"].stringValue(), *timings["Isha"].stringValue());
    // 16 December 2026 is 6 Rajab 1448 in the tabular calendar.
    EXPECT_EQ(t.json["data"]["date"]["hijri"]["date"].stringValue(), QStringLiteral("06-07-1448"));
    EXPECT_EQ(t.json["data"]["meta"]["method"]["id"].intValue(), 4);
    // Only some method numbers are accepted and echoed back in meta. An unknown one and an
    // overflowing 1e300 are both refused with 400.
    EXPECT_EQ(get("/v1/timings?latitude=21.42&longitude=39.82&method=6").status, 400);
    EXPECT_EQ(get("/v1/timings?latitude=21.42&longitude=39.82&method=1e300").status, 400);

    // Autocomplete must answer OK, and its first prediction's place_id feeds the details request,
    // so the two endpoints have to agree on identifiers.
    const Answer a = get(
        "/maps/api/place/autocomplete/json?input=Ista&sensor=true&types=(cities)&language=en&key=x&location");
    EXPECT_EQ(a.json["status"].stringValue(), QStringLiteral("OK"));
    const QString placeID = a.json["predictions"][0]["place_id"].stringValue().value_or("");
    EXPECT_EQ(a.json["predictions"][0]["structured_formatting"]["main_text"].stringValue(),
              QStringLiteral("Istanbul"));
    const Answer details =
        get("/maps/api/place/details/json?place_id=" + placeID + "&fields=geometry,name&key=x");
    EXPECT_EQ(details.json["result"]["name"].stringValue(), QStringLiteral("Istanbul"));
    EXPECT_NEAR(details.json["result"]["geometry"]["location"]["lat"].doubleValue().value_or(0), 41.0082,
                1e-9);
    // An unknown place_id and an input with no match are both reported in the body's status text,
    // not through the HTTP status checked elsewhere.
    EXPECT_EQ(get("/maps/api/place/details/json?place_id=nope&fields=geometry,name&key=x")
                  .json["status"]
                  .stringValue(),
              QStringLiteral("INVALID_REQUEST"));
    EXPECT_EQ(get("/maps/api/place/autocomplete/json?input=Zzz&key=x").json["status"].stringValue(),
              QStringLiteral("ZERO_RESULTS"));

    const Answer e = get("/maps/api/elevation/json?locations=51.5,-0.1&key=x");
    // The fixed answer for these coordinates is 11.05, within 0.01.
    EXPECT_NEAR(e.json["results"][0]["elevation"].doubleValue().value_or(0), 11.05, 0.01);
}

TEST_F(SampleServicesTest, FailuresAndTheRequestLog) {
    using F = SampleServices::Failure;
    // The query repeats lang and carries APPID=k. The same text is later matched verbatim against
    // the log, so the log keeps each target exactly as requested.
    const QString target = "/data/2.5/weather?lat=24.7&lon=46.7&units=Metric&lang=en&APPID=k&lang=en";
    server.setFailure(SampleServices::Endpoint::Weather, F::Cod401Text);
    EXPECT_EQ(get(target).json["cod"].stringValue(), QStringLiteral("401"));
    // TruncatedBody keeps status 200 but cuts the body short, so bytes arrive while parsing yields
    // null.
    server.setFailure(SampleServices::Endpoint::Weather, F::TruncatedBody);
    const Answer cut = get(target);
    EXPECT_EQ(cut.status, 200);
    EXPECT_TRUE(cut.json.isNull());
    EXPECT_FALSE(cut.body.isEmpty());
    // clearFailures drops the injected failures but not the log. The refused key then makes only
    // requests carrying APPID=k fail with 401, while another key still gets 200.
    server.clearFailures();
    server.setRefusedKey("k");
    EXPECT_EQ(get(target).status, 401);
    EXPECT_EQ(get("/data/2.5/weather?lat=24.7&lon=46.7&APPID=other").status, 200);
    // Four Weather requests went out in this test: two failure cases, the refused key and the
    // other key. The Weather log's first entry is the first of them, byte for byte.
    EXPECT_EQ(server.requestLog(SampleServices::Endpoint::Weather).first(), target);
    EXPECT_EQ(server.requestLog().size(), 4);
}

}  // namespace
}  // namespace kestrova::testing
