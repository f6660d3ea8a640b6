/*
 * Tests NetworkHelper against the fixture's sample server. The cases cover the weather URL text,
 * the check of each answer, transport errors and timeouts, the ten-minute cache under a test
 * clock, requests sent off the main thread, and the prayer and pollution answers. Outcome and
 * collect store each completion's arguments on the main thread, along with whether the completion
 * itself ran there. The weather and prayer helpers send a request and block until at least one
 * completion has been stored.
 */
#include <QThread>
#include <atomic>

#include "Data/NetworkHelper.h"
#include "NetworkFixture.h"
#include "Platform/Foundation/Dispatch.h"

namespace kestrova::testing {
namespace {

using Endpoint = SampleServices::Endpoint;
using Failure = SampleServices::Failure;

// calls lets a test confirm exactly one completion, and onMainThread records the thread the
// completion ran on, not the thread that stored the fields.
template <typename Value>
struct Outcome {
    int calls = 0;
    bool onMainThread = false;
    bool success = false;
    std::optional<Error> error;
    std::optional<Value> value;
};

// Collects the completion's arguments on the main thread.
template <typename Value>
std::function<void(bool, std::optional<Error>, std::optional<Value>)> collect(
    std::shared_ptr<Outcome<Value>> out) {
    return [out](bool success, std::optional<Error> error, std::optional<Value> value) {
        // Read before the hop, because inside dispatchMain it would always report the main thread.
        const bool main = isMainThread();
        // The fields are written only on the main thread, which is also where waitFor polls them.
        dispatchMain([out, main, success, error, value] {
            ++out->calls;
            out->onMainThread = main;
            out->success = success;
            out->error = error;
            out->value = value;
        });
    };
}

class NetworkHelperTest : public NetworkTest {
protected:
    std::shared_ptr<Outcome<JSON>> weather(const QString& endpoint,
                                           CLLocation location = CLLocation(24.7136, 46.6753),
                                           const QString& keyPart = QString()) {
        auto out = std::make_shared<Outcome<JSON>>();
        // An empty keyPart falls back to the first weather key with lang=en.
        helper.request(endpoint, location, keyPart.isEmpty() ? "APPID=" + weatherKey + "&lang=en" : keyPart,
                       collect<JSON>(out));
        EXPECT_TRUE(waitFor([&] { return out->calls > 0; }));
        // After the first completion, this short wait lets a duplicate completion land, so that
        // checks of calls == 1 can catch it.
        QTest::qWait(20);
        return out;
    }
    std::shared_ptr<Outcome<PrayerTimesModel>> prayer(CLLocation location = CLLocation(24.7136, 46.6753)) {
        auto out = std::make_shared<Outcome<PrayerTimesModel>>();
        helper.getPrayerTimes(location, collect<PrayerTimesModel>(out));
        EXPECT_TRUE(waitFor([&] { return out->calls > 0; }));
        return out;
    }
    NetworkHelper helper;
};

// Coordinates are printed in shortest form: 46.0 keeps its ".0", 1e-05 stays in exponent form, and
// 0.1 + 0.2 prints as 0.30000000000000004. lang is the first preferred language's leading subtag,
// so "zh-Hans-CN" gives zh, "-fr-" gives fr and an empty list gives en. The keyPart follows
// verbatim, so its own lang=ar comes after.
TEST_F(NetworkHelperTest, WeatherURLTextCarriesShortestCoordinatesLanguageAndKeyPart) {
    struct Case {
        double lat, lon;
        QStringList languages;
        const char* expectedQuery;
    };
    const QString keyPart = "APPID=" + weatherKey + "&lang=ar";
    const Case cases[] = {
        {24.7136, 46.6753, {"ar-SA", "en-US"}, "lat=24.7136&lon=46.6753&units=Metric&lang=ar&"},
        {46.0, 1e-05, {"en-US"}, "lat=46.0&lon=1e-05&units=Metric&lang=en&"},
        {-33.8688, -151.2093, {"zh-Hans-CN"}, "lat=-33.8688&lon=-151.2093&units=Metric&lang=zh&"},
        {0.1 + 0.2, 0, {"-fr-"}, "lat=0.30000000000000004&lon=0.0&units=Metric&lang=fr&"},
        {51.5074, -0.1278, {}, "lat=51.5074&lon=-0.1278&units=Metric&lang=en&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedQuery);
        // Only the preferred languages change between cases; the system locale stays en_US.
        Locale::setSystemForTesting(QStringLiteral("en_US"), c.languages);
        // Cleared so that each case sees only its own single request.
        server.clearRequestLog();
        weather("forecast", CLLocation(c.lat, c.lon), keyPart);
        ASSERT_EQ(server.requestLog().size(), 1);
        EXPECT_EQ(server.requestLog().first(),
                  "/data/2.5/forecast?" + QString::fromLatin1(c.expectedQuery) + keyPart);
    }
}

// Every bad status or body gives success false with no error, and only a dropped connection
// carries an error. A value is present exactly on success.
TEST_F(NetworkHelperTest, ResponseCheckOfWeatherAnswers) {
    struct Case {
        const char* name;
        Failure failure;
        bool success;
        bool error;
        bool nullJSON;  // success with the reader's null value
    };
    const Case cases[] = {
        {"usable", Failure::None, true, false, false},
        {"HTTP 401", Failure::Status401, false, false, false},
        {"HTTP 404 with a JSON body", Failure::Status404, false, false, false},
        {"HTTP 429", Failure::Status429, false, false, false},
        {"HTTP 500", Failure::Status500, false, false, false},
        {"cod 401 as a number", Failure::Cod401Number, false, false, false},
        {"cod 401 as text", Failure::Cod401Text, false, false, false},
        // A body that is not one JSON object carries no weather, whatever the status.
        {"200 not JSON", Failure::NotJSON, false, false, false},
        {"200 truncated", Failure::TruncatedBody, false, false, false},
        {"200 empty body", Failure::EmptyBody, false, false, false},
        {"connection closed mid-body", Failure::CloseConnection, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setFailure(Endpoint::Weather, c.failure);
        const auto out = weather("weather");
        EXPECT_EQ(out->calls, 1);
        EXPECT_FALSE(out->onMainThread);
        EXPECT_EQ(out->success, c.success);
        EXPECT_EQ(out->error.has_value(), c.error);
        EXPECT_EQ(out->value.has_value(), c.success);  // a value exactly on success
        if (out->value) {
            // No case sets nullJSON, so only the usable answer reaches this point, and it must
            // carry cod 200.
            EXPECT_EQ(out->value->isNull(), c.nullJSON);
            if (!c.nullJSON) {
                EXPECT_EQ((*out->value)["cod"].intValue(), 200);
            }
        }
        // Without this, the usable answer from the first case would be served from the cache to
        // the failure cases after it.
        URLSession::shared().removeAllCachedResponses();
    }
}

TEST_F(NetworkHelperTest, CodTwoHundredAsNumberAndTextPasses) {
    // "weather" answers "cod": 200, "forecast" "cod": "200".
    EXPECT_TRUE(weather("weather")->success);
    EXPECT_TRUE(weather("forecast")->success);
}

TEST_F(NetworkHelperTest, TransportErrorAndTimeoutReachTheCompletionWithTheError) {
    // Nothing listens on the closed port, so the connection is refused.
    setInfo("WeatherBaseURL", QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    auto out = weather("weather");
    EXPECT_FALSE(out->success);
    ASSERT_TRUE(out->error);
    EXPECT_EQ(out->error->code, URLError::CannotConnectToHost);

    setInfo("WeatherBaseURL", server.baseURL());
    server.setFailure(Endpoint::Weather, Failure::Hang);
    // A hanging answer with a 0.3 s cap must end as TimedOut well inside waitFor's limit.
    URLSession::setTimeoutCapForTesting(0.3);
    out = weather("weather");
    EXPECT_FALSE(out->success);
    ASSERT_TRUE(out->error);
    EXPECT_EQ(out->error->code, URLError::TimedOut);
}

TEST_F(NetworkHelperTest, UnbuildableURLCompletesAsAFailureWithoutError) {
    // The unclosed bracket makes the URL impossible to build, yet the completion still runs once,
    // off the main thread, with neither success nor an error.
    setInfo("WeatherBaseURL", QStringLiteral("http://[::1"));
    const auto out = weather("weather");
    EXPECT_EQ(out->calls, 1);
    EXPECT_FALSE(out->onMainThread);
    EXPECT_FALSE(out->success);
    EXPECT_FALSE(out->error);
}

TEST_F(NetworkHelperTest, WeatherAnswerComesFromTheCacheForTenMinutesThenAnew) {
    QDateTime now = QDateTime::currentDateTimeUtc();
    // The lambda reads now by reference, so advancing now moves the session's clock. The answer is
    // reused at 9 minutes, fetched again at 11, and the new answer is reused at 12.
    URLSession::setClockForTesting([&now] { return now; });
    weather("weather");
    now = now.addSecs(9 * 60);
    const auto cached = weather("weather");
    EXPECT_TRUE(cached->success);
    EXPECT_EQ(server.requestLog().size(), 1);

    now = now.addSecs(2 * 60);  // the first answer is now 11 minutes old
    weather("weather");
    EXPECT_EQ(server.requestLog().size(), 2);
    now = now.addSecs(60);
    weather("weather");
    EXPECT_EQ(server.requestLog().size(), 2);
}

// The request starts on a global queue but still picks up the Arabic locale, which shows in
// "&lang=ar&" ahead of the key.
TEST_F(NetworkHelperTest, WeatherRequestOffTheMainThreadStillReadsTheSettings) {
    Locale::setSystemForTesting(QStringLiteral("ar_SA"), {QStringLiteral("ar-SA")});
    auto out = std::make_shared<Outcome<JSON>>();
    dispatchGlobal([this, out] {
        helper.request("weather", CLLocation(21.3891, 39.8579), "APPID=" + weatherKey, collect<JSON>(out));
    });
    ASSERT_TRUE(waitFor([&] { return out->calls > 0; }));
    EXPECT_TRUE(out->success);
    ASSERT_EQ(server.requestLog().size(), 1);
    EXPECT_TRUE(server.requestLog().first().contains("&lang=ar&APPID="));
    EXPECT_EQ((*out->value)["name"].stringValue(), QStringLiteral("Makkah"));
}

TEST_F(NetworkHelperTest, RequestsOffTheMainThreadOutliveTheHelperThatSentThem) {
    // The owner of a helper may go while a request sent from another thread still waits for
    // the main thread's settings; the request must neither touch the gone helper nor be lost.
    URLSession session;
    auto weatherOut = std::make_shared<Outcome<JSON>>();
    auto prayerOut = std::make_shared<Outcome<PrayerTimesModel>>();
    // The helper is given its own session instead of the shared one.
    auto owned = std::make_unique<NetworkHelper>(&session);
    std::atomic<bool> sent{false};
    dispatchGlobal([helper = owned.get(), weatherOut, prayerOut, &sent] {
        helper->request("weather", CLLocation(30.0444, 31.2357), "APPID=" + weatherKey,
                        collect<JSON>(weatherOut));
        helper->getPrayerTimes(CLLocation(30.0444, 31.2357), collect<PrayerTimesModel>(prayerOut));
        sent = true;
    });
    // No event is handled meanwhile, so both requests still wait for their hop.
    while (!sent) QThread::msleep(1);
    // The helper is destroyed while both requests are still pending; both must still complete and
    // reach the server.
    owned.reset();
    ASSERT_TRUE(waitFor([&] { return weatherOut->calls > 0 && prayerOut->calls > 0; }));
    EXPECT_TRUE(weatherOut->success);
    EXPECT_EQ((*weatherOut->value)["name"].stringValue(), QStringLiteral("Cairo"));
    EXPECT_TRUE(prayerOut->value.has_value());
    EXPECT_EQ(server.requestLog().size(), 2);
}

// With nothing stored, the method is 4. Integers, whole doubles such as 5.0 and numeric text such
// as "13" are used as given.
TEST_F(NetworkHelperTest, PrayerMethodComesFromTheDefaults) {
    struct Case {
        QVariant stored;
        const char* method;
    };
    const Case cases[] = {
        {QVariant(), "4"},
        {QVariant(qint64(2)), "2"},
        {QVariant(5.0), "5"},
        {QVariant(QStringLiteral("13")), "13"},
        // Anything but a whole number keeps the default rather than reaching the query.
        {QVariant(QStringLiteral("2&method=3")), "4"},
        {QVariant(2.5), "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        if (c.stored.isValid())
            UserDefaults::standard().setObject(c.stored, "PrayerMethod");
        else
            UserDefaults::standard().removeObject("PrayerMethod");
        server.clearRequestLog();
        // Cleared so that the "Get Prayer" line checked below comes from this case.
        ConsoleCapture::clear();
        const auto out = prayer(CLLocation(24.7136, 46.6753));
        ASSERT_EQ(server.requestLog().size(), 1);
        const QString expected =
            "/v1/timings?latitude=24.7136&longitude=46.6753&method=" + QString::fromLatin1(c.method);
        EXPECT_EQ(server.requestLog().first(), expected);
        // The logged line holds the full URL, base included.
        EXPECT_TRUE(ConsoleCapture::lines().contains("Get Prayer " + server.baseURL() + expected));
    }
}

// Prayer failures still report success and are told apart only by the missing model; only a closed
// connection adds an error.
TEST_F(NetworkHelperTest, PrayerAnswerGivesTheModelAndFailuresGiveNone) {
    auto out = prayer();
    EXPECT_EQ(out->calls, 1);
    EXPECT_FALSE(out->onMainThread);
    EXPECT_TRUE(out->success);
    ASSERT_TRUE(out->value && out->value->timings);
    EXPECT_TRUE(out->value->timings->Fajr.has_value());
    ASSERT_TRUE(out->value->date);

    struct Case {
        const char* name;
        Failure failure;
        bool error;
    };
    const Case cases[] = {
        {"service down", Failure::Status500, false},
        {"bad request", Failure::Status404, false},
        {"not JSON", Failure::NotJSON, false},
        {"empty body", Failure::EmptyBody, false},
        {"connection closed", Failure::CloseConnection, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setFailure(Endpoint::Prayer, c.failure);
        out = prayer();
        EXPECT_EQ(out->calls, 1);
        EXPECT_TRUE(out->success);  // callers go by the model
        EXPECT_EQ(out->error.has_value(), c.error);
        EXPECT_FALSE(out->value);
    }
}

// The second flag selects the second weather key. The sample answer maps to aqi 4, a 429 gives a
// failure with no model, and an empty list gives success with a model that has no aqi.
TEST_F(NetworkHelperTest, PollutionUsesTheFirstOrSecondKeyAndMapsTheAnswer) {
    for (bool second : {false, true}) {
        SCOPED_TRACE(second);
        server.clearRequestLog();
        auto out = std::make_shared<Outcome<PollutionModel>>();
        helper.getPollution(CLLocation(30.0444, 31.2357), second, collect<PollutionModel>(out));
        ASSERT_TRUE(waitFor([&] { return out->calls > 0; }));
        EXPECT_TRUE(out->success);
        ASSERT_TRUE(out->value);
        EXPECT_EQ(out->value->aqi, 4);
        ASSERT_EQ(server.requestLog().size(), 1);
        const QString target = server.requestLog().first();
        EXPECT_TRUE(
            target.startsWith("/data/2.5/air_pollution?lat=30.0444&lon=31.2357&units=Metric&lang=en&APPID="));
        // The key is followed by another "&lang=", so the language appears both before and after
        // it.
        EXPECT_TRUE(target.contains("APPID=" + (second ? weatherKey2 : weatherKey) + "&lang="));
    }

    server.setFailure(Endpoint::Pollution, Failure::Status429);
    auto failed = std::make_shared<Outcome<PollutionModel>>();
    helper.getPollution(CLLocation(30.1, 31.3), false, collect<PollutionModel>(failed));
    ASSERT_TRUE(waitFor([&] { return failed->calls > 0; }));
    EXPECT_FALSE(failed->success);
    EXPECT_FALSE(failed->value);

    server.setFailure(Endpoint::Pollution, Failure::EmptyList);
    auto empty = std::make_shared<Outcome<PollutionModel>>();
    helper.getPollution(CLLocation(30.2, 31.3), false, collect<PollutionModel>(empty));
    ASSERT_TRUE(waitFor([&] { return empty->calls > 0; }));
    EXPECT_TRUE(empty->success);
    ASSERT_TRUE(empty->value);
    EXPECT_FALSE(empty->value->aqi);
}

}  // namespace
}  // namespace kestrova::testing
