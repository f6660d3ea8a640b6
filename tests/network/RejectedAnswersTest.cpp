// Weather answers that come with a success status but carry no weather (a captive portal's
// page, an empty body, a body cut short, a refused key): they fail their attempt, the chain
// goes on to the retry key, and none of them is kept in the URL cache.
#include <QPointer>

#include "Data/MainViewModel.h"
#include "Data/NetworkHelper.h"
#include "NetworkFixture.h"
#include "Platform/Foundation/Dispatch.h"

namespace kestrova::testing {
namespace {

using Endpoint = SampleServices::Endpoint;
using Failure = SampleServices::Failure;

const CLLocation riyadh(24.7136, 46.6753);

struct Outcome {
    int calls = 0;
    bool success = false;
    std::optional<WeatherModel> model;
};

class RejectedAnswersTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        URLSession::setTimeoutCapForTesting(5);
    }

    std::shared_ptr<Outcome> refresh() {
        auto out = std::make_shared<Outcome>();
        viewModel.getCurrentWeather(
            riyadh, [out](bool success, std::optional<Error>, std::optional<WeatherModel> model) {
                dispatchMain([out, success, model] {
                    ++out->calls;
                    out->success = success;
                    out->model = model;
                });
            });
        EXPECT_TRUE(waitFor([&] { return out->calls > 0; }));
        QTest::qWait(30);
        EXPECT_EQ(out->calls, 1);
        return out;
    }

    MainViewModel viewModel;
};

TEST_F(RejectedAnswersTest, AnAnswerWithoutWeatherFailsBothAttemptsAndIsAskedForAgainNextTime) {
    struct Case {
        const char* name;
        Endpoint endpoint;
        Failure failure;
    };
    const Case cases[] = {
        {"HTML page on weather", Endpoint::Weather, Failure::NotJSON},
        {"empty body on weather", Endpoint::Weather, Failure::EmptyBody},
        {"cut body on weather", Endpoint::Weather, Failure::TruncatedBody},
        {"HTML page on forecast", Endpoint::Forecast, Failure::NotJSON},
        {"empty body on forecast", Endpoint::Forecast, Failure::EmptyBody},
        {"cut body on forecast", Endpoint::Forecast, Failure::TruncatedBody},
        {"HTML page on daily", Endpoint::Daily, Failure::NotJSON},
        {"empty body on daily", Endpoint::Daily, Failure::EmptyBody},
        {"cut body on daily", Endpoint::Daily, Failure::TruncatedBody},
        {"cod 401 with status 200 on weather", Endpoint::Weather, Failure::Cod401Number},
        {"cod \"401\" with status 200 on daily", Endpoint::Daily, Failure::Cod401Text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        URLSession::shared().removeAllCachedResponses();
        ConfigVars::resetRotationForTesting();
        server.clearFailures();
        server.clearRequestLog();
        server.setFailure(c.endpoint, c.failure);

        const auto failed = refresh();
        EXPECT_FALSE(failed->success);
        EXPECT_FALSE(failed->model);
        // The configured key's attempt and the retry key's both reached the bad answer.
        const QStringList asked = server.requestLog(c.endpoint);
        ASSERT_EQ(asked.size(), 2);
        EXPECT_TRUE(asked[0].contains("APPID=" + weatherKey));
        EXPECT_TRUE(asked[1].contains("APPID=" + retryKey));

        // The service is well again a moment later: the next refresh, well within the ten
        // minutes an answer is kept, asks it instead of failing from the cache.
        server.clearFailures();
        const auto next = refresh();
        EXPECT_TRUE(next->success);
        ASSERT_TRUE(next->model && next->model->current);
        EXPECT_EQ(next->model->current->cityName, QStringLiteral("Riyadh"));
        EXPECT_FALSE(next->model->hourly.isEmpty());
        EXPECT_FALSE(next->model->daily.isEmpty());
        EXPECT_EQ(server.requestLog(c.endpoint).size(), 3);
    }
}

TEST_F(RejectedAnswersTest, AUsableAnswerIsStillKeptForTheNextRefresh) {
    ASSERT_TRUE(refresh()->success);
    ASSERT_TRUE(refresh()->success);
    // The second refresh took all three weather answers from the cache.
    EXPECT_EQ(server.requestLog(Endpoint::Weather).size(), 1);
    EXPECT_EQ(server.requestLog(Endpoint::Forecast).size(), 1);
    EXPECT_EQ(server.requestLog(Endpoint::Daily).size(), 1);
}

TEST_F(RejectedAnswersTest, TheRequestCheckRefusesEveryBodyThatIsNotOneJSONObject) {
    struct Case {
        const char* name;
        Failure failure;
    };
    const Case cases[] = {
        {"HTML page", Failure::NotJSON},
        {"empty body", Failure::EmptyBody},
        {"cut body", Failure::TruncatedBody},
    };
    NetworkHelper helper;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        URLSession::shared().removeAllCachedResponses();
        server.setFailure(Endpoint::Weather, c.failure);
        auto calls = std::make_shared<int>(0);
        auto success = std::make_shared<bool>(true);
        auto value = std::make_shared<bool>(true);
        helper.request("weather", riyadh, "APPID=" + weatherKey,
                       [calls, success, value](bool ok, std::optional<Error>, std::optional<JSON> json) {
                           dispatchMain([calls, success, value, ok, has = json.has_value()] {
                               ++*calls;
                               *success = ok;
                               *value = has;
                           });
                       });
        ASSERT_TRUE(waitFor([&] { return *calls > 0; }));
        EXPECT_FALSE(*success);
        EXPECT_FALSE(*value);
    }
}

}  // namespace
}  // namespace kestrova::testing
