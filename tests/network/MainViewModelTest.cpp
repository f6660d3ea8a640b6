/*
 * Tests MainViewModel::getCurrentWeather, which requests current weather, a three-hour forecast
 * and a daily forecast from the weather service in order, then prayer times, and stores the
 * assembled WeatherModel in the view model's weather. When the first key is refused, the chain
 * runs once more with a retry key. If both web attempts fail and an on-device provider is set, the
 * refresh falls back to it. The fixture calls the view model the way the forecast screen does: the
 * completion runs off the main thread and posts its arguments to the main queue, where the outcome
 * and the model stored at that moment are recorded. In one layout an elevation lookup runs beside
 * the chain.
 */
#include <QPointer>

#include "Data/MainViewModel.h"
#include "HostileKeys.h"
#include "NetworkFixture.h"
#include "Platform/Foundation/Dispatch.h"

namespace kestrova::testing {
namespace {

using Endpoint = SampleServices::Endpoint;
using Failure = SampleServices::Failure;

// Shared by the completion and the test through a shared_ptr, so it outlives the lambdas that
// write to it.
struct RefreshOutcome {
    // The number of times the completion ran, which the tests expect to be exactly one.
    int calls = 0;
    // Starts true, so the false that refresh expects can only come from a completion that actually
    // ran.
    bool onMainThread = true;
    bool success = false;
    std::optional<Error> error;
    std::optional<WeatherModel> model;
    // What the view model held when the screen's posted handler ran.
    std::optional<WeatherModel> storedWhenHandled;
};

const CLLocation riyadh(24.7136, 46.6753);
const CLLocation london(51.5074, -0.1278);

// A recognisable on-device answer: 17 °C, cloudy, and a single day of 20 and 9 °C. A model holding
// these values shows that the fallback was used.
WeatherKit::Weather onDeviceAnswer() {
    WeatherKit::Weather w;
    w.currentWeather.date = Date{double(QDateTime::currentSecsSinceEpoch())};
    w.currentWeather.temperature = {17, WeatherKit::Unit::Celsius};
    w.currentWeather.condition = {QStringLiteral("Cloudy")};
    w.currentWeather.symbolName = QStringLiteral("cloud");
    WeatherKit::DayWeather day;
    day.date = w.currentWeather.date;
    day.highTemperature = {20, WeatherKit::Unit::Celsius};
    day.lowTemperature = {9, WeatherKit::Unit::Celsius};
    w.dailyForecast = {day};
    return w;
}

class MainViewModelTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        // A short wait for answers that never come, so the hang cases end soon, yet long
        // enough that a busy machine does not time out answers that do come.
        URLSession::setTimeoutCapForTesting(2);
    }

    // Starts a refresh the way the forecast screen does: the completion copies its result
    // and posts it to the main queue.
    std::shared_ptr<RefreshOutcome> start(const CLLocation& location) {
        auto out = std::make_shared<RefreshOutcome>();
        // The QPointer turns null if the view model is destroyed before the posted handler runs,
        // so the stored model is read only from a live object.
        QPointer<MainViewModel> vm = &viewModel;
        viewModel.getCurrentWeather(
            location, [out, vm](bool success, std::optional<Error> error, std::optional<WeatherModel> model) {
                // The thread is checked in the completion itself, before the result is posted.
                const bool main = isMainThread();
                dispatchMain([out, vm, main, success, error, model] {
                    ++out->calls;
                    out->onMainThread = main;
                    out->success = success;
                    out->error = error;
                    out->model = model;
                    // This records what the view model held when the posted handler ran, which
                    // shows whether the model was stored before the completion.
                    if (vm) out->storedWhenHandled = vm->weather;
                });
            });
        return out;
    }
    std::shared_ptr<RefreshOutcome> refresh(const CLLocation& location = riyadh) {
        auto out = start(location);
        EXPECT_TRUE(waitFor([&] { return out->calls > 0; }));
        // A second completion would arrive while the session drains, and the count check below
        // would catch it.
        EXPECT_TRUE(drainSession(URLSession::shared()));  // a second completion would land here
        EXPECT_EQ(out->calls, 1);
        // The completion is expected to run off the main thread, which is why start posts its
        // result.
        EXPECT_FALSE(out->onMainThread);
        return out;
    }
    // Keeps only the weather service's requests, dropping the prayer and elevation ones.
    QStringList weatherRequests() const {
        QStringList out;
        for (const QString& t : server.requestLog())
            if (t.startsWith("/data/2.5/")) out.append(t);
        return out;
    }

    MainViewModel viewModel;
};

TEST_F(MainViewModelTest, FirstAttemptFillsTheWholeModelAndStoresItBeforeTheCompletion) {
    const auto out = refresh();
    ASSERT_TRUE(out->success);
    EXPECT_FALSE(out->error);
    ASSERT_TRUE(out->model);
    const WeatherModel& m = *out->model;
    ASSERT_TRUE(m.current);
    EXPECT_EQ(m.current->cityName, QStringLiteral("Riyadh"));
    EXPECT_EQ(m.current->timeZoneOffset, 10800);
    EXPECT_EQ(m.hourly.size(), 40);
    EXPECT_EQ(m.daily.size(), 7);  // no count is sent: the default week
    // The first day's range replaces the current weather's own.
    EXPECT_EQ(m.current->tempMax, m.daily.first().tempMax);
    EXPECT_EQ(m.current->tempMin, m.daily.first().tempMin);
    // The prayer times must be present and also carry their timings.
    ASSERT_TRUE(m.prayerTimes && m.prayerTimes->timings);
    EXPECT_FALSE(m.pollution);
    ASSERT_TRUE(out->storedWhenHandled);
    // The stored model already equals the completion's model when the posted handler runs.
    EXPECT_EQ(*out->storedWhenHandled, m);
    EXPECT_EQ(server.requestLog(Endpoint::Weather).size(), 1) << "the first attempt did it";

    // Weather-first variant: an elevation lookup beside the chain (on its own connection, so
    // its arrival may come before or after the first weather request), then the chain in order.
    const QStringList elevation = server.requestLog(Endpoint::Elevation);
    ASSERT_EQ(elevation.size(), 1);
    EXPECT_TRUE(elevation.first().startsWith("/maps/api/elevation/json?locations=24.7136,46.6753&key="));
    QStringList chain = server.requestLog();
    // Removing the elevation request leaves only the chain, whose order is then fixed.
    chain.removeAll(elevation.first());
    ASSERT_EQ(chain.size(), 4);
    // The first key's query ends with a second "lang" whose value these prefix checks leave open.
    const QString query = "?lat=24.7136&lon=46.6753&units=Metric&lang=en&APPID=" + weatherKey + "&lang=";
    EXPECT_TRUE(chain[0].startsWith("/data/2.5/weather" + query));
    EXPECT_TRUE(chain[1].startsWith("/data/2.5/forecast" + query));
    EXPECT_TRUE(chain[2].startsWith("/data/2.5/forecast/daily" + query));
    // The prayer request is made after the weather chain and carries no key.
    EXPECT_EQ(chain[3], "/v1/timings?latitude=24.7136&longitude=46.6753&method=4");
}

TEST_F(MainViewModelTest, PrayerFirstVariantMakesNoElevationRequest) {
    setPrayerFirstLayoutForTesting(true);
    EXPECT_TRUE(refresh()->success);
    EXPECT_TRUE(server.requestLog(Endpoint::Elevation).isEmpty());
    // Without the elevation lookup, only the four chain requests reach the server.
    EXPECT_EQ(server.requestLog().size(), 4);
}

TEST_F(MainViewModelTest, RefusedKeyRetriesTheWholeChainWithTheRetryKey) {
    // The sample server refuses any request carrying this key.
    server.setRefusedKey(weatherKey);
    const auto out = refresh();
    ASSERT_TRUE(out->success);
    ASSERT_TRUE(out->model && out->model->current);
    const QStringList weather = weatherRequests();
    ASSERT_EQ(weather.size(), 4);  // refused "weather", then the three with the retry key
    EXPECT_TRUE(weather[0].contains("APPID=" + weatherKey));
    const QString retryQuery = "?lat=24.7136&lon=46.6753&units=Metric&lang=en&APPID=" + retryKey;
    // Retry requests are compared whole: they carry the retry key and a single "lang".
    EXPECT_EQ(weather[1], "/data/2.5/weather" + retryQuery);
    EXPECT_EQ(weather[2], "/data/2.5/forecast" + retryQuery);
    EXPECT_EQ(weather[3], "/data/2.5/forecast/daily" + retryQuery);
    const QStringList prayer = server.requestLog(Endpoint::Prayer);
    ASSERT_EQ(prayer.size(), 1);
    EXPECT_FALSE(prayer.first().contains("APPID"));
    // Neither key name appears in the prayer request.
    EXPECT_FALSE(prayer.first().contains("key"));
}

TEST_F(MainViewModelTest, EmptyForecastFailsTheAttemptThoughCurrentWeatherCame) {
    server.setFailure(Endpoint::Forecast, Failure::EmptyList);
    const auto out = refresh();
    // Both web attempts fail; with no on-device service the refresh fails without error.
    EXPECT_FALSE(out->success);
    EXPECT_FALSE(out->error);
    EXPECT_FALSE(out->model);
    // Each attempt asks for the forecast once, and the empty list stops the attempt before the
    // daily request.
    EXPECT_EQ(server.requestLog(Endpoint::Forecast).size(), 2);
    EXPECT_TRUE(server.requestLog(Endpoint::Daily).isEmpty());
    // The test expects this line in the captured console output on this failing path.
    EXPECT_TRUE(ConsoleCapture::lines().contains("getCurrentWeather3"));
}

TEST_F(MainViewModelTest, EmptyDailyStillSucceedsWithPrayerTimesAndTheCurrentRange) {
    server.setFailure(Endpoint::Daily, Failure::EmptyList);
    const auto out = refresh();
    ASSERT_TRUE(out->success);
    ASSERT_TRUE(out->model && out->model->current);
    EXPECT_TRUE(out->model->daily.isEmpty());
    EXPECT_FALSE(out->model->hourly.isEmpty());
    // With no first day to replace it, the current weather keeps its own maximum.
    EXPECT_TRUE(out->model->current->tempMax.has_value());
    EXPECT_GT(*out->model->current->tempMax,
              *out->model->current->temp);  // the "weather" answer's own maximum
    EXPECT_TRUE(out->model->prayerTimes.has_value());
    EXPECT_EQ(server.requestLog(Endpoint::Prayer).size(), 1);
}

TEST_F(MainViewModelTest, PrayerServiceDownLeavesThePrayerTimesOut) {
    // The two-second timeout cap set in SetUp ends the Hang case early, and each case must still
    // succeed without prayer times.
    for (Failure f : {Failure::Status500, Failure::CloseConnection, Failure::Hang}) {
        server.setFailure(Endpoint::Prayer, f);
        const auto out = refresh();
        ASSERT_TRUE(out->success);
        ASSERT_TRUE(out->model);
        EXPECT_FALSE(out->model->prayerTimes);
        EXPECT_EQ(out->model->daily.size(), 7);
        // Cached answers are removed, so the next failure mode reaches the server instead of being
        // served from the session cache.
        URLSession::shared().removeAllCachedResponses();
    }
}

TEST_F(MainViewModelTest, EveryWayTheWeatherServiceFailsEndsInExactlyOneCompletion) {
    struct Case {
        const char* name;
        Endpoint endpoint;
        Failure failure;
        bool success;  // without an on-device service
    };
    const Case cases[] = {
        {"transport close on weather", Endpoint::Weather, Failure::CloseConnection, false},
        {"hang on forecast", Endpoint::Forecast, Failure::Hang, false},
        {"401 on daily", Endpoint::Daily, Failure::Status401, false},
        {"404 on weather", Endpoint::Weather, Failure::Status404, false},
        {"429 on forecast", Endpoint::Forecast, Failure::Status429, false},
        {"500 on daily", Endpoint::Daily, Failure::Status500, false},
        {"cod 401 number on daily", Endpoint::Daily, Failure::Cod401Number, false},
        {"cod 401 text on forecast", Endpoint::Forecast, Failure::Cod401Text, false},
        {"HTML on forecast", Endpoint::Forecast, Failure::NotJSON, false},
        {"empty body on forecast", Endpoint::Forecast, Failure::EmptyBody, false},
        {"truncated forecast", Endpoint::Forecast, Failure::TruncatedBody, false},
        // A daily answer that is no JSON object fails like any other.
        {"HTML on daily", Endpoint::Daily, Failure::NotJSON, false},
        {"truncated daily", Endpoint::Daily, Failure::TruncatedBody, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearFailures();
        server.setFailure(c.endpoint, c.failure);
        // Clearing the cache keeps an earlier case's good answer from hiding this case's failure.
        URLSession::shared().removeAllCachedResponses();
        const auto out = refresh(CLLocation(41.0082, 28.9784));
        EXPECT_EQ(out->success, c.success);
        EXPECT_EQ(out->model.has_value(), c.success);
    }
}

TEST_F(MainViewModelTest, ClosedPortFailsBothAttemptsAndKeepsTheStoredModel) {
    ASSERT_TRUE(refresh(london)->success);
    const WeatherModel before = viewModel.weather;
    ASSERT_TRUE(before.current);
    // Every weather request now goes to a closed port, so both attempts fail in transport.
    setInfo("WeatherBaseURL", QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    const auto out = refresh(riyadh);
    EXPECT_FALSE(out->success);
    EXPECT_FALSE(out->error);  // the web attempts' errors are dropped when the next one starts
    EXPECT_FALSE(out->model);
    EXPECT_TRUE(drainSession(URLSession::shared()));
    // The failed refresh leaves the earlier London model stored.
    EXPECT_EQ(viewModel.weather, before);
}

TEST_F(MainViewModelTest, FallsBackToTheOnDeviceServiceWhenBothWebAttemptsFail) {
    server.setFailure(Endpoint::Weather, Failure::Status500);
    CLLocation asked;
    // The provider records the location it was given, to show that the refresh passes on the one
    // it was asked about.
    WeatherKit::WeatherService::setProviderForTesting([&asked](const CLLocation& l) {
        asked = l;
        return onDeviceAnswer();
    });
    const auto out = refresh(riyadh);
    ASSERT_TRUE(out->success);
    ASSERT_TRUE(out->model && out->model->current);
    EXPECT_EQ(out->model->current->temp, 17.0f);
    // The on-device answer has no city name and no prayer times.
    EXPECT_FALSE(out->model->current->cityName);
    EXPECT_FALSE(out->model->prayerTimes);
    EXPECT_EQ(out->model->daily.size(), 1);
    EXPECT_EQ(asked.coordinate().latitude, riyadh.coordinate().latitude);
    // Both web attempts hit the failing "weather" endpoint, and the prayer service is never
    // reached.
    EXPECT_EQ(server.requestLog(Endpoint::Weather).size(), 2);
    EXPECT_TRUE(server.requestLog(Endpoint::Prayer).isEmpty());
    ASSERT_TRUE(out->storedWhenHandled);
    EXPECT_EQ(*out->storedWhenHandled, *out->model);
}

TEST_F(MainViewModelTest, OnDeviceErrorCompletesWithTheErrorAndNoModel) {
    ASSERT_TRUE(refresh(london)->success);
    const WeatherModel before = viewModel.weather;
    server.setFailure(Endpoint::Weather, Failure::Cod401Number);
    // A provider that throws makes the on-device step report an error.
    WeatherKit::WeatherService::setProviderForTesting([](const CLLocation&) -> WeatherKit::Weather {
        throw WeatherKit::WeatherError(QStringLiteral("The weather data is not available right now."));
    });
    const auto out = refresh(riyadh);
    EXPECT_TRUE(out->success);  // as the on-device source gives it; the screen goes by the model
    ASSERT_TRUE(out->error);
    EXPECT_EQ(out->error->localizedDescription,
              QStringLiteral("The weather data is not available right now."));
    EXPECT_FALSE(out->model);
    // The model stored before the failed refresh is kept.
    EXPECT_EQ(viewModel.weather, before);
}

TEST_F(MainViewModelTest, TwoRefreshesInFlightEachCompleteAndTheLastToFinishStays) {
    auto first = start(riyadh);
    auto second = start(london);
    ASSERT_TRUE(waitFor([&] { return first->calls > 0 && second->calls > 0; }));
    EXPECT_TRUE(drainSession(URLSession::shared()));
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    ASSERT_TRUE(first->success && second->success);
    ASSERT_TRUE(first->storedWhenHandled && second->storedWhenHandled);
    // Each completion saw its own model stored; what stays is the one handled last.
    EXPECT_EQ(*first->storedWhenHandled, *first->model);
    EXPECT_EQ(*second->storedWhenHandled, *second->model);
    // Which refresh finishes last depends on timing, so either stored model is accepted.
    const bool londonLast = viewModel.weather == *second->model;
    EXPECT_TRUE(londonLast || viewModel.weather == *first->model);
    EXPECT_EQ(server.requestLog(Endpoint::Weather).size(), 2);
    // One elevation request at a time: the second place was not looked up.
    EXPECT_EQ(server.requestLog(Endpoint::Elevation).size(), 1);
}

TEST_F(MainViewModelTest, ViewModelGoneBeforeTheAnswerStillCompletesOnce) {
    auto out = std::make_shared<RefreshOutcome>();
    {
        // The view model is destroyed right after the refresh starts, and the completion must
        // still run exactly once with success.
        MainViewModel shortLived;
        shortLived.getCurrentWeather(riyadh,
                                     [out](bool success, std::optional<Error>, std::optional<WeatherModel>) {
                                         dispatchMain([out, success] {
                                             ++out->calls;
                                             out->success = success;
                                         });
                                     });
    }
    ASSERT_TRUE(waitFor([&] { return out->calls > 0; }));
    EXPECT_TRUE(drainSession(URLSession::shared()));
    EXPECT_EQ(out->calls, 1);
    EXPECT_TRUE(out->success);
}

TEST_F(MainViewModelTest, MissingRetryKeyStillEndsTheRefresh) {
    setInfo("WeatherRetryKey", QVariant());
    // Without a retry key, the retry part is "APPID=" with an empty value.
    EXPECT_EQ(MainViewModel::retryKeyPart(), QStringLiteral("APPID="));
    server.setRefusedKey(weatherKey);
    const auto out = refresh();
    // The sample service takes any key, an empty one too; what matters is one completion.
    EXPECT_TRUE(out->success);
    // The second weather request is the first with the retry part, so it ends with the empty key.
    EXPECT_TRUE(weatherRequests()[1].endsWith("&APPID="));
}

TEST_F(MainViewModelTest, EveryKeyGoesOutAsOneQueryValueWhateverItHolds) {
    int index = 0;
    for (const HostileKey& k : hostileKeys()) {
        SCOPED_TRACE(index++);  // the case, not the key: keys stay out of the output
        // The "r-" prefix makes the retry key differ from the first key, so each request's key can
        // be told apart.
        const QString retry = QStringLiteral("r-") + k.key;
        // Both key settings hold the same key, so whichever of them the first attempt reads, the
        // refusal triggers.
        setInfo("WeatherID", k.key);
        setInfo("WeatherID2", k.key);
        setInfo("WeatherRetryKey", retry);
        // The service refuses the first key only when it reads it whole.
        server.setRefusedKey(k.key);
        server.clearRequestLog();
        ConsoleCapture::clear();
        const auto out = refresh();
        EXPECT_TRUE(out->success);

        const QStringList weather = weatherRequests();
        ASSERT_EQ(weather.size(), 4);  // refused "weather", then the chain with the retry key
        for (int i = 0; i < weather.size(); ++i) {
            SCOPED_TRACE(i);
            // A raw '#' would end the query early and cut the key short.
            EXPECT_FALSE(weather[i].contains(u'#'));
            const auto items = decodedQueryItems(weather[i]);
            // After decoding, each request must carry exactly one "APPID" value, which shows that
            // the key was escaped into a single query value.
            const QStringList appid = queryValues(items, "APPID");
            ASSERT_EQ(appid.size(), 1);
            // Request 0 carries the refused first key, and the three after it carry the retry key.
            EXPECT_TRUE(appid.first() == (i == 0 ? k.key : retry));
            EXPECT_EQ(queryValues(items, "units"), QStringList({"Metric"}));
            // The device's language, and with the first key the interface's one behind it.
            EXPECT_EQ(queryValues(items, "lang"), i == 0 ? QStringList({"en", "En"}) : QStringList({"en"}));
            EXPECT_EQ(queryValues(items, "lat"), QStringList({"24.7136"}));
        }
        // No captured console line may contain any of the secret texts derived from the key.
        for (const QString& line : ConsoleCapture::lines())
            for (const QString& secret : secretTexts(k)) EXPECT_FALSE(line.contains(secret));
    }
}

}  // namespace
}  // namespace kestrova::testing
