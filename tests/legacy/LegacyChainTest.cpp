// The older request chain against the loopback sample services: the order of the three
// requests, their six-decimal positions and counts, what each kind of failure does, and
// that the key never reaches the console.
#include <gtest/gtest.h>

#include "HostileKeys.h"
#include "Legacy/WXManager.h"
#include "LegacyTestSupport.h"

namespace kestrova::testing {
namespace {

using Endpoint = SampleServices::Endpoint;
using Failure = SampleServices::Failure;

// Each test gets a fresh WebManager reporting to a RecordingDelegate, and a second sample server
// that only answers marker requests, so settle's probes never show in the request log that the
// tests count.
class LegacyChainTest : public LegacyTest {
protected:
    // The base fixture's setup runs first. The marker server's start is asserted, so no test runs
    // without a server to probe.
    void SetUp() override {
        LegacyTest::SetUp();
        ASSERT_TRUE(markers.start());
        provider = std::make_unique<WebManager>();
        provider->setDelegate(&delegate);
    }
    // Teardown runs in the reverse order of setup: the provider first, then the marker server,
    // then the base fixture.
    void TearDown() override {
        provider.reset();
        markers.stop();
        LegacyTest::TearDown();
    }
    // "D" is the last of the W, H, D callbacks, so its arrival means the whole chain has reported.
    // The wait's result is returned so that callers can assert on a timeout.
    bool chainEnded() { return waitUntil([&] { return delegate.calls.contains("D"); }); }

    // Until the condition holds, then until the chain's session has handled what it had
    // received by then (a marker request behind it), so that a callback or a request that
    // must not come would show.
    void settle(const std::function<bool()>& condition, std::shared_ptr<URLSession> session = nullptr) {
        (void)waitUntil(condition);
        // The session defaults to the provider's own. A test that has already reset the provider
        // passes the session it kept.
        if (!session) session = provider ? provider->session() : nullptr;
        if (session) {
            // A marker request on the same session, answered by the marker server. Once it is
            // handled, whatever the session had received before it has been handled too.
            EXPECT_TRUE(awaitMarker(*session, markers.baseURL() + QStringLiteral("/marker")));
        }
        // Callbacks posted to the main thread then run, so a delegate call that must not come is
        // recorded before the expectations look.
        drainMainQueue();
    }

    RecordingDelegate delegate;
    std::unique_ptr<WebManager> provider;
    SampleServices markers;  // answers the marker requests, away from the log under test
};

TEST_F(LegacyChainTest, OneCallOfTheCurrentStepRunsTheWholeChainInOrder) {
    provider->setCurrentLocation(CLLocation(24.7136, 46.6753));
    provider->getWCondition();
    ASSERT_TRUE(chainEnded());

    // One getWCondition call yields all three callbacks, in this order.
    EXPECT_EQ(delegate.calls, QStringList({"W", "H", "D"}));
    EXPECT_TRUE(delegate.allOnMainThread);
    EXPECT_EQ(weatherRequests(),
              QStringList({"/data/2.5/weather", "/data/2.5/forecast", "/data/2.5/forecast/daily"}));
    const QStringList log = services.requestLog();
    // Exactly three requests: the current weather, the hourly forecast and the daily forecast.
    ASSERT_EQ(log.size(), 3);
    for (const QString& target : log) {
        const QUrlQuery q = queryOf(target);
        // Coordinates are printed with six decimals, so 24.7136 goes out as "24.713600".
        EXPECT_EQ(q.queryItemValue("lat"), "24.713600") << target.toStdString();
        EXPECT_EQ(q.queryItemValue("lon"), "46.675300");
        EXPECT_EQ(q.queryItemValue("units"), "Metric");
        // Compared without printing: a key never goes into the test output either.
        const QString key = q.queryItemValue("APPID");
        // Either key of the rotation is accepted here; which one a step gets is checked in
        // TheStepsAskTheKeyRotationAnew.
        EXPECT_TRUE(key == legacyKey || key == legacyKey2);
        EXPECT_EQ(q.queryItemValue("lang"), "En");
    }
    // Only the forecast steps carry cnt: 12 for the hourly one and 7 for the daily one.
    EXPECT_FALSE(queryOf(log[0]).hasQueryItem("cnt"));
    EXPECT_EQ(queryOf(log[1]).queryItemValue("cnt"), "12");
    EXPECT_EQ(queryOf(log[2]).queryItemValue("cnt"), "7");
    // The query is in the fixed order of the older screen.
    EXPECT_TRUE(log[1].startsWith("/data/2.5/forecast?lat=24.713600&lon=46.675300&units=Metric&cnt=12&APPID="))
        << log[1].toStdString();

    // What the sample service answered, kept by the provider and handed to the delegate.
    ASSERT_TRUE(provider->currentCondition());
    // The provider keeps the same condition it hands to the delegate.
    EXPECT_EQ(provider->currentCondition(), delegate.current);
    EXPECT_EQ(delegate.current->locationName, QStringLiteral("Riyadh"));
    EXPECT_EQ(delegate.current->country, QStringLiteral("SA"));
    EXPECT_TRUE(delegate.current->temperature);
    EXPECT_TRUE(delegate.current->imageName());
    EXPECT_EQ(delegate.hourly.size(), 12);
    EXPECT_EQ(WXCondition::fromVariantList(provider->hourlyForecast()), delegate.hourly);
    ASSERT_EQ(delegate.daily.size(), 7);
    EXPECT_EQ(WXCondition::fromVariantList(provider->dailyForecast()), delegate.daily);
    // The seven daily dates strictly increase.
    for (int i = 1; i < 7; ++i) EXPECT_GT(*delegate.daily[i]->date, *delegate.daily[i - 1]->date);
    EXPECT_TRUE(delegate.daily[0]->tempHigh && delegate.daily[0]->tempLow);
    EXPECT_TRUE(provider->session());

    // The console names each request without its key.
    int fetchLines = 0;
    for (const QString& line : ConsoleCapture::lines())
        if (line.startsWith("fetch url")) {
            ++fetchLines;
            // APPID=hidden is followed directly by &lang, so the mask replaces the whole key
            // value.
            EXPECT_TRUE(line.contains("APPID=hidden&lang=En")) << line.toStdString();
        }
    // One console line per request, three in all.
    EXPECT_EQ(fetchLines, 3);
}

// No position is set, so both coordinates go out as zero with six decimals.
TEST_F(LegacyChainTest, WithoutAPositionTheRequestGoesOutForZeroZero) {
    provider->getWCondition();
    ASSERT_TRUE(waitUntil([&] { return delegate.calls.contains("W"); }));
    const QUrlQuery q = queryOf(services.requestLog().value(0));
    EXPECT_EQ(q.queryItemValue("lat"), "0.000000");
    EXPECT_EQ(q.queryItemValue("lon"), "0.000000");
}

// A negative latitude keeps its sign and is padded to six decimals, like a positive one.
TEST_F(LegacyChainTest, NegativeCoordinatesKeepSixDecimals) {
    provider->setCurrentLocation(CLLocation(-33.8688, 151.2093));
    provider->getWCondition();
    ASSERT_TRUE(waitUntil([&] { return !services.requestLog().isEmpty(); }));
    const QUrlQuery q = queryOf(services.requestLog().value(0));
    EXPECT_EQ(q.queryItemValue("lat"), "-33.868800");
    EXPECT_EQ(q.queryItemValue("lon"), "151.209300");
}

// One row of the failure table. calls lists the delegate's callbacks in order; requests counts how
// many requests reach the service before the chain stops.
struct FailureCase {
    const char* name;
    Endpoint endpoint;
    Failure failure;
    QStringList calls;     // what the delegate hears
    int requests;          // how many of the three requests go out
};

TEST_F(LegacyChainTest, EachFailureStopsOrCarriesOnAsItShould) {
    const FailureCase cases[] = {
        // Not JSON, or not a JSON object: the chain stops at that step.
        {"a page instead of JSON at the first step", Endpoint::Weather, Failure::NotJSON, {}, 1},
        {"an empty body at the second step", Endpoint::Forecast, Failure::EmptyBody, {"W"}, 2},
        {"half an answer at the third step", Endpoint::Daily, Failure::TruncatedBody, {"W", "H"}, 3},
        {"a connection dropped at the second step", Endpoint::Forecast, Failure::CloseConnection, {"W"}, 2},
        // Valid JSON is an answer whatever its status: empty records, and on it goes.
        {"a refused key at the first step", Endpoint::Weather, Failure::Status401, {"W", "H", "D"}, 3},
        {"a server error at the second step", Endpoint::Forecast, Failure::Status500, {"W", "H", "D"}, 3},
        {"an empty list at the second step", Endpoint::Forecast, Failure::EmptyList, {"W", "H", "D"}, 3},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same provider serves every case, so the failures, the log and the recorded calls are
        // reset first. Otherwise one case's leftovers would count in the next.
        services.clearFailures();
        services.setFailure(c.endpoint, c.failure);
        services.clearRequestLog();
        delegate.calls.clear();
        provider->setCurrentLocation(CLLocation(21.3891, 39.8579));
        provider->getWCondition();
        // The wait reaches the expected counts; the marker then shows that nothing more was in
        // flight. An extra request or callback fails the equality checks below.
        settle([&] { return services.requestLog().size() >= c.requests && delegate.calls.size() >= c.calls.size(); });
        EXPECT_EQ(delegate.calls, c.calls);
        EXPECT_EQ(services.requestLog().size(), c.requests);
        EXPECT_TRUE(delegate.allOnMainThread);
    }
}

TEST_F(LegacyChainTest, ARefusedKeyStillMapsWhatTheAnswerHolds) {
    // Both keys of the rotation are refused.
    setInfo("WeatherID2", legacyKey);
    // The same key is set for both rotation slots and refused, so every step is refused. The
    // answers are still JSON, so the chain runs to the end with empty values.
    services.setRefusedKey(legacyKey);
    provider->setCurrentLocation(CLLocation(24.7136, 46.6753));
    provider->getWCondition();
    ASSERT_TRUE(chainEnded());
    ASSERT_TRUE(delegate.current);
    EXPECT_EQ(delegate.current->date, Date{0});
    EXPECT_FALSE(delegate.current->locationName);
    EXPECT_FALSE(delegate.current->temperature);
    EXPECT_TRUE(delegate.hourly.isEmpty());
    EXPECT_TRUE(delegate.daily.isEmpty());
}

TEST_F(LegacyChainTest, AFailedStepLeavesTheLastGoodAnswersInPlace) {
    provider->setCurrentLocation(CLLocation(24.7136, 46.6753));
    provider->getWCondition();
    ASSERT_TRUE(chainEnded());
    // The good answers of the first run, kept for comparison after the failing run.
    const auto current = provider->currentCondition();
    const QVariantList daily = provider->dailyForecast();

    services.setFailure(Endpoint::Weather, Failure::NotJSON);
    delegate.calls.clear();
    provider->getWCondition();
    // The log is not cleared, so 4 is the first run's three requests plus the failing first step
    // of the second run.
    settle([&] { return services.requestLog().size() >= 4; });
    EXPECT_TRUE(delegate.calls.isEmpty());
    EXPECT_EQ(provider->currentCondition(), current);
    EXPECT_EQ(WXCondition::fromVariantList(provider->dailyForecast()), WXCondition::fromVariantList(daily));
}

// With the service stopped, the requests cannot connect. The condition is met at once, so settle
// only waits for the marker.
TEST_F(LegacyChainTest, NoServerMeansNoCallbackAndNoCrash) {
    services.stop();
    provider->getWCondition();
    settle([] { return true; });
    EXPECT_TRUE(delegate.calls.isEmpty());
}

// getOneCallCondition sends one onecall request and reports only "OneCall", with none of the W, H,
// D steps.
TEST_F(LegacyChainTest, TheOneCallRequestStandsAlone) {
    provider->setCurrentLocation(CLLocation(30.0444, 31.2357));
    provider->getOneCallCondition();
    settle([&] { return delegate.calls.contains("OneCall"); });
    EXPECT_EQ(delegate.calls, QStringList({"OneCall"}));
    EXPECT_EQ(weatherRequests(), QStringList({"/data/2.5/onecall"}));
    EXPECT_EQ(queryOf(services.requestLog().value(0)).queryItemValue("lat"), "30.044400");
    ASSERT_TRUE(delegate.oneCall);
    EXPECT_EQ(provider->currentCondition(), delegate.oneCall);
    EXPECT_TRUE(delegate.oneCall->temperature);
    EXPECT_TRUE(delegate.oneCall->icon);
}

TEST_F(LegacyChainTest, TheStepsAskTheKeyRotationAnew) {
    // The first two lookups of a run give the first key, later ones may give the second.
    provider->setCurrentLocation(CLLocation(24.7136, 46.6753));
    // Three runs of three steps each, nine requests in the log.
    for (int run = 0; run < 3; ++run) {
        delegate.calls.clear();
        provider->getWCondition();
        ASSERT_TRUE(chainEnded());
    }
    const QStringList log = services.requestLog();
    ASSERT_EQ(log.size(), 9);
    // log[0] and log[1] are the first two lookups of the first run, which must both give the first
    // key.
    EXPECT_TRUE(queryOf(log[0]).queryItemValue("APPID") == legacyKey);
    EXPECT_TRUE(queryOf(log[1]).queryItemValue("APPID") == legacyKey);
    for (const QString& target : log) {
        const QString key = queryOf(target).queryItemValue("APPID");
        EXPECT_TRUE(key == legacyKey || key == legacyKey2);
    }
}

TEST_F(LegacyChainTest, AProviderOrDelegateGoneMidwayIsToldNothing) {
    services.setFailure(Endpoint::Forecast, Failure::None);
    provider->setCurrentLocation(CLLocation(24.7136, 46.6753));
    {
        // The delegate is destroyed at the end of this block, while its chain is still in flight.
        // The provider still fills in the seven days.
        RecordingDelegate shortLived;
        provider->setDelegate(&shortLived);
        provider->getWCondition();
    }
    // The chain goes on with no delegate.
    ASSERT_TRUE(waitUntil([&] { return provider->dailyForecast().size() == 7; }));

    provider->setDelegate(&delegate);
    provider->getWCondition();
    // Kept so that settle can still probe this session after the provider is gone.
    const std::shared_ptr<URLSession> session = provider->session();
    provider.reset();
    settle([&] { return !services.requestLog().filter("/data/2.5/weather").isEmpty(); }, session);
    // The chain was started for this delegate, but with the provider gone it hears nothing.
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(LegacyChainTest, AnArabicInterfaceAsksInArabic) {
    // The interface language sets lang=Ar. The sample answer's description comes back in Arabic.
    setLanguage("ar");
    provider->setCurrentLocation(CLLocation(24.7136, 46.6753));
    provider->getWCondition();
    ASSERT_TRUE(chainEnded());
    EXPECT_EQ(queryOf(services.requestLog().value(0)).queryItemValue("lang"), "Ar");
    ASSERT_TRUE(delegate.current && delegate.current->conditionDescription);
    EXPECT_EQ(*delegate.current->conditionDescription, QString::fromUtf8("سماء صافية"));
}

TEST_F(LegacyChainTest, TheKeyGoesOutAsOneQueryValueAndTheConsoleLineMasksItWhole) {
    provider->setCurrentLocation(CLLocation(24.7136, 46.6753));
    int index = 0;
    // Each key is tried in turn. The trace names the case by its index.
    for (const HostileKey& k : hostileKeys()) {
        SCOPED_TRACE(index++);  // the case, not the key: keys stay out of the output
        // Both keys of the rotation, so that every step carries this one.
        setInfo("WeatherID", k.key);
        setInfo("WeatherID2", k.key);
        services.clearRequestLog();
        ConsoleCapture::clear();
        delegate.calls.clear();
        provider->getWCondition();
        ASSERT_TRUE(chainEnded());

        const QStringList log = services.requestLog();
        ASSERT_EQ(log.size(), 3);
        // The cnt expected at each step: none, then 12, then 7.
        const QStringList counts[] = {{}, {"12"}, {"7"}};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // No raw '#' reaches the service: the key's characters arrive encoded inside the
            // query.
            EXPECT_FALSE(log[i].contains(u'#'));
            const auto items = decodedQueryItems(log[i]);
            const QStringList appid = queryValues(items, "APPID");
            // Exactly one APPID, decoding to the whole key, so the key never spilled into extra
            // query items.
            ASSERT_EQ(appid.size(), 1);
            EXPECT_TRUE(appid.first() == k.key);
            EXPECT_EQ(queryValues(items, "units"), QStringList({"Metric"}));
            EXPECT_EQ(queryValues(items, "lang"), QStringList({"En"}));
            EXPECT_EQ(queryValues(items, "cnt"), counts[i]);
            EXPECT_EQ(queryValues(items, "lat"), QStringList({"24.713600"}));
        }
        int fetchLines = 0;
        for (const QString& line : ConsoleCapture::lines()) {
            if (line.contains(QLatin1String("fetch url"))) {
                ++fetchLines;
                EXPECT_TRUE(line.contains(QLatin1String("APPID=hidden&lang=En")));
            }
            // No text that secretTexts gives for this key may appear in any console line, fetch
            // line or not.
            for (const QString& secret : secretTexts(k)) EXPECT_FALSE(line.contains(secret));
        }
        EXPECT_EQ(fetchLines, 3);
    }
}

// The location follower nothing uses: the first batch and fixes without accuracy are
// ignored; the first accurate fix after them is kept and stops the updates.
TEST(WXManagerTest, KeepsTheFirstAccurateFixAfterTheFirstBatch) {
    // Construction alone creates the client and its session.
    WXManager manager;
    ASSERT_TRUE(manager.client && manager.client->session);
    manager.findCurrentLocation();
    EXPECT_TRUE(manager.isFirstUpdate);
    CLLocationManager& lm = *manager.locationManager;
    const auto at = [](double lat, double lon, double accuracy) {
        return CLLocation(CLLocationCoordinate2D{lat, lon}, accuracy, QDateTime::currentDateTimeUtc());
    };
    // The first batch is ignored, however accurate: it only clears isFirstUpdate.
    manager.locationManagerDidUpdateLocations(lm, {at(1, 1, 5)});
    EXPECT_FALSE(manager.isFirstUpdate);
    EXPECT_FALSE(manager.currentLocation);
    // Fixes with an accuracy of 0 or below are ignored and keep nothing.
    manager.locationManagerDidUpdateLocations(lm, {at(2, 2, 0)});
    manager.locationManagerDidUpdateLocations(lm, {at(3, 3, -1)});
    EXPECT_FALSE(manager.currentLocation);
    // In this batch the zero-accuracy (9,9) fix is skipped and the (4,4) fix with accuracy 12 is
    // kept.
    manager.locationManagerDidUpdateLocations(lm, {at(9, 9, 0), at(4, 4, 12)});
    ASSERT_TRUE(manager.currentLocation);
    EXPECT_EQ(manager.currentLocation->coordinate().latitude, 4);
    // Keeping a fix stops the location updates.
    EXPECT_FALSE(lm.isUpdatingLocation());
    // sharedManager gives the same object on every call.
    EXPECT_EQ(&WXManager::sharedManager(), &WXManager::sharedManager());
}

}  // namespace
}  // namespace kestrova::testing
