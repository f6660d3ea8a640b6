#include "Data/ElevationHelper.h"
#include "NetworkFixture.h"

namespace kestrova::testing {
namespace {

using Endpoint = SampleServices::Endpoint;
using Failure = SampleServices::Failure;

class ElevationHelperTest : public NetworkTest {
protected:
    void fetchAndSettle(const CLLocation& location) {
        ElevationHelper::fetchElevation(location);
        ASSERT_TRUE(waitFor([] { return !ElevationHelper::isFetching; }));
        drainMainQueue();
    }
    static QVariant stored() { return UserDefaults::standard().object("elevations"); }
};

TEST(ElevationKeys, CellKeyTruncatesThousandthsTowardZero) {
    struct Case {
        double lat, lon;
        std::optional<QString> key;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0.25049, -0.75093, QStringLiteral("250,-750")},
        {0.25001, -0.75099, QStringLiteral("250,-750")},
        {-0.0339, 0.1512, QStringLiteral("-33,151")},
        {-0.0004, 0.0009, QStringLiteral("0,0")},
        {24.7136, 46.6753, QStringLiteral("24713,46675")},
        {-90, 180, QStringLiteral("-90000,180000")},
        {nan, 1, std::nullopt},
        {1, std::numeric_limits<double>::infinity(), std::nullopt},
        {1e300, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.value_or("none").toStdString());
        EXPECT_EQ(ElevationHelper::cacheKey({c.lat, c.lon}), c.key);
    }
}

TEST(ElevationKeys, HeightIsTheCeilingAsDecimalText) {
    struct Case {
        double elevation;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {612.01, QStringLiteral("613")}, {612.0134887695312, QStringLiteral("613")},
        {-3.5, QStringLiteral("-3")},    {0, QStringLiteral("0")},
        {-0.2, QStringLiteral("0")},     {-415.7, QStringLiteral("-415")},
        {8848, QStringLiteral("8848")},  {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {1e300, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ElevationHelper::heightText(c.elevation), c.text) << c.elevation;
}

TEST_F(ElevationHelperTest, NewPlaceIsRequestedStoredAndShown) {
    fetchAndSettle(CLLocation(24.7136, 46.6753));
    ASSERT_EQ(server.requestLog().size(), 1);
    EXPECT_EQ(server.requestLog().first(),
              "/maps/api/elevation/json?locations=24.7136,46.6753&key=" + elevationKey);
    EXPECT_EQ(ElevationHelper::lastElevation, QStringLiteral("613"));
    EXPECT_EQ(stored().toMap(), (QVariantMap{{"24713,46675", QStringLiteral("613")}}));

    // The stored height survives the process: a fresh defaults object reads it from the file.
    UserDefaults::standard().synchronize();
    UserDefaults reread(UserDefaults::standard().filePath());
    EXPECT_EQ(reread.object("elevations").toMap().value("24713,46675"), QStringLiteral("613"));
}

TEST_F(ElevationHelperTest, CachedCellMakesNoRequest) {
    UserDefaults::standard().setObject(QVariantMap{{"250,-750", QStringLiteral("17")}}, "elevations");
    ElevationHelper::lastElevation = QStringLiteral("900");
    ElevationHelper::fetchElevation(CLLocation(0.25001, -0.75099));
    EXPECT_EQ(ElevationHelper::lastElevation, QStringLiteral("17"));
    EXPECT_FALSE(ElevationHelper::isFetching);
    EXPECT_TRUE(drainSession(URLSession::shared()));
    EXPECT_TRUE(server.requestLog().isEmpty());
}

TEST_F(ElevationHelperTest, OnlyOneRequestInFlightAndTheSecondPlaceIsDropped) {
    ElevationHelper::fetchElevation(CLLocation(51.5074, -0.1278));
    ElevationHelper::fetchElevation(CLLocation(30.0444, 31.2357));
    ASSERT_TRUE(waitFor([] { return !ElevationHelper::isFetching; }));
    EXPECT_TRUE(drainSession(URLSession::shared()));
    ASSERT_EQ(server.requestLog().size(), 1);
    EXPECT_TRUE(server.requestLog().first().contains("locations=51.5074,-0.1278"));
    EXPECT_EQ(ElevationHelper::lastElevation, QStringLiteral("12"));
    EXPECT_FALSE(stored().toMap().contains("30044,31235"));

    // A later refresh at the second place looks it up.
    fetchAndSettle(CLLocation(30.0444, 31.2357));
    EXPECT_EQ(ElevationHelper::lastElevation, QStringLiteral("24"));
    EXPECT_EQ(stored().toMap().size(), 2);
}

TEST_F(ElevationHelperTest, StoredValueThatIsNotATextDictionaryIsAMissAndIsReplaced) {
    const QVariant bad[] = {QVariant(QStringLiteral("24713,46675=613")),
                            QVariant(QVariantMap{{"24713,46675", qint64(500)}}),
                            QVariant(QVariantList{QStringLiteral("613")})};
    for (const QVariant& value : bad) {
        SCOPED_TRACE(value.typeName());
        UserDefaults::standard().setObject(value, "elevations");
        server.clearRequestLog();
        fetchAndSettle(CLLocation(24.7136, 46.6753));
        EXPECT_EQ(server.requestLog().size(), 1);
        EXPECT_EQ(stored().toMap(), (QVariantMap{{"24713,46675", QStringLiteral("613")}}));
    }
}

TEST_F(ElevationHelperTest, FailedOrEmptyAnswersKeepThePreviousHeightAndClearTheFlag) {
    fetchAndSettle(CLLocation(24.7136, 46.6753));
    ASSERT_EQ(ElevationHelper::lastElevation, QStringLiteral("613"));
    const QVariant before = stored();

    struct Case {
        const char* name;
        Failure failure;
    };
    const Case cases[] = {
        {"no results", Failure::EmptyList}, {"HTTP 500", Failure::Status500},
        {"not JSON", Failure::NotJSON},     {"connection closed", Failure::CloseConnection},
        {"empty body", Failure::EmptyBody}, {"truncated", Failure::TruncatedBody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setFailure(Endpoint::Elevation, c.failure);
        fetchAndSettle(CLLocation(41.0082, 28.9784));
        EXPECT_EQ(ElevationHelper::lastElevation, QStringLiteral("613"));
        EXPECT_EQ(stored(), before);
    }

    setInfo("ElevationBaseURL", QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    server.clearFailures();
    fetchAndSettle(CLLocation(41.0082, 28.9784));
    EXPECT_EQ(ElevationHelper::lastElevation, QStringLiteral("613"));
}

TEST_F(ElevationHelperTest, AnswerIsStoredUnderTheRequestedPlace) {
    // The answer's own "location" differs slightly; the key is that of the position asked for.
    fetchAndSettle(CLLocation(21.38917, 39.85791));
    EXPECT_EQ(stored().toMap(), (QVariantMap{{"21389,39857", QStringLiteral("278")}}));
}

}  // namespace
}  // namespace kestrova::testing
