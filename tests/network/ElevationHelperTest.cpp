/*
 * Tests ElevationHelper, which finds a place's height and publishes it as whole-metre text in
 * lastElevation. Heights are cached in UserDefaults under "elevations", in a map from a grid-cell
 * key of the coordinates to height text. On a cache hit fetchElevation answers at once without a
 * request. Otherwise it sets isFetching, makes one request, and clears the flag when the answer or
 * failure arrives, so the fixture waits for the flag and then drains the main queue. Most tests
 * use the NetworkTest sample server's failure modes; one uses a local server whose elevation
 * number can be set to any text.
 */
#include <QTcpServer>
#include <QTcpSocket>

#include "Data/ElevationHelper.h"
#include "NetworkFixture.h"
#include "RequestHeads.h"

namespace kestrova::testing {
namespace {

using Endpoint = SampleServices::Endpoint;
using Failure = SampleServices::Failure;

// An elevation service on 127.0.0.1 whose answers carry the given elevation, written into
// the body as it stands (a JSON number of any size).
class ElevationAnswerServer {
public:
    // Answers every request on every connection with one fixed JSON body built around the current
    // elevation text.
    ElevationAnswerServer() {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // All pending connections are taken, because several may queue before one
            // newConnection signal is handled.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                // The callback's second argument is the request target, which is logged so each
                // test can count its requests.
                onEachRequestHead(socket, [this, socket](const QByteArray&, const QByteArray& target) {
                    targets.append(target);
                    // The elevation text is spliced in unquoted, so the body carries it as a JSON
                    // number of whatever size the test chose.
                    const QByteArray body = R"({"results":[{"elevation":)" + elevation +
                                            R"(,"location":{"lat":24.7136,"lng":46.6753},)"
                                            R"("resolution":152.7032318115234}],"status":"OK"})";
                    // Content-Length is taken from the body, and the connection is closed after
                    // the answer, so each connection serves exactly one reply.
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                        "Content-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                // Each socket deletes itself once it is disconnected.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system choose a free port, which baseURL reads back.
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    }
    QString baseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    // The default number, whose ceiling is 613.
    QByteArray elevation = "612.0134887695312";
    QList<QByteArray> targets;

private:
    QTcpServer server;
};

class ElevationHelperTest : public NetworkTest {
protected:
    // An ASSERT inside this void helper ends only the helper, so callers go on even when the flag
    // never clears.
    void fetchAndSettle(const CLLocation& location) {
        ElevationHelper::fetchElevation(location);
        ASSERT_TRUE(waitFor([] { return !ElevationHelper::isFetching; }));
        // Draining runs whatever was posted to the main queue before the caller checks
        // lastElevation or the stored map.
        drainMainQueue();
    }
    // Gives the raw stored value, which is an invalid QVariant when nothing is stored.
    static QVariant stored() { return UserDefaults::standard().object("elevations"); }
};

// The key is each coordinate times 1000, truncated toward zero and joined with a comma. For
// example, 0.25049 gives 250, -0.75093 gives -750, and -0.0004 gives "0", never "-0". NaN,
// infinity, and 1e300 (beyond the integer range) give no key.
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
        // The trace names the expected key, or "none", so a failing row can be found.
        SCOPED_TRACE(c.key.value_or("none").toStdString());
        EXPECT_EQ(ElevationHelper::cacheKey({c.lat, c.lon}), c.key);
    }
}

// The height is the ceiling: 612.01 gives 613, -3.5 gives -3, and -0.2 gives "0". The range is
// tested on the raw value, so 8999.5 passes and becomes 9000, while -11000.5 fails even though its
// ceiling would be inside.
TEST(ElevationKeys, HeightIsTheCeilingAsDecimalText) {
    struct Case {
        double elevation;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {612.01, QStringLiteral("613")},
        {612.0134887695312, QStringLiteral("613")},
        {-3.5, QStringLiteral("-3")},
        {0, QStringLiteral("0")},
        {-0.2, QStringLiteral("0")},
        {-415.7, QStringLiteral("-415")},
        {8848, QStringLiteral("8848")},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {1e300, std::nullopt},
        // Only heights the Earth has: -11000 m (the deepest sea floor) to 9000 m, both
        // included; points at sea have depths.
        {-500.5, QStringLiteral("-500")},
        {-4213.6, QStringLiteral("-4213")},
        {-10935, QStringLiteral("-10935")},
        {-11000, QStringLiteral("-11000")},
        {-11000.5, std::nullopt},
        {-12000, std::nullopt},
        {9000, QStringLiteral("9000")},
        {9000.01, std::nullopt},
        {8999.5, QStringLiteral("9000")},
        {-5000000.5, std::nullopt},
        {123456789012345.6, std::nullopt},
        {-9223372036854775809.0, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ElevationHelper::heightText(c.elevation), c.text) << c.elevation;
}

TEST_F(ElevationHelperTest, NewPlaceIsRequestedStoredAndShown) {
    // The helper runs against the sample server, which serves 612.0134887695312 for this place,
    // and that number's ceiling is the 613 checked below.
    fetchAndSettle(CLLocation(24.7136, 46.6753));
    ASSERT_EQ(server.requestLog().size(), 1);
    EXPECT_EQ(server.requestLog().first(),
              "/maps/api/elevation/json?locations=24.7136,46.6753&key=" + elevationKey);
    EXPECT_EQ(ElevationHelper::lastElevation, QStringLiteral("613"));
    // 24.7136 gives 24713 and 46.6753 gives 46675.
    EXPECT_EQ(stored().toMap(), (QVariantMap{{"24713,46675", QStringLiteral("613")}}));

    // The stored height survives the process: a fresh defaults object reads it from the file.
    UserDefaults::standard().synchronize();
    UserDefaults reread(UserDefaults::standard().filePath());
    EXPECT_EQ(reread.object("elevations").toMap().value("24713,46675"), QStringLiteral("613"));
}

TEST_F(ElevationHelperTest, CachedCellMakesNoRequest) {
    // 0.25001 and -0.75099 fall in the same cell "250,-750" as this stored entry.
    UserDefaults::standard().setObject(QVariantMap{{"250,-750", QStringLiteral("17")}}, "elevations");
    // Setting another height first shows that the hit overwrites lastElevation before
    // fetchElevation returns.
    ElevationHelper::lastElevation = QStringLiteral("900");
    ElevationHelper::fetchElevation(CLLocation(0.25001, -0.75099));
    EXPECT_EQ(ElevationHelper::lastElevation, QStringLiteral("17"));
    EXPECT_FALSE(ElevationHelper::isFetching);
    // Draining the shared session lets any request it still holds reach the server before the log
    // is read.
    EXPECT_TRUE(drainSession(URLSession::shared()));
    EXPECT_TRUE(server.requestLog().isEmpty());
}

TEST_F(ElevationHelperTest, OnlyOneRequestInFlightAndTheSecondPlaceIsDropped) {
    ElevationHelper::fetchElevation(CLLocation(51.5074, -0.1278));
    // This call comes while the first is in flight, so it is dropped, not queued.
    ElevationHelper::fetchElevation(CLLocation(30.0444, 31.2357));
    ASSERT_TRUE(waitFor([] { return !ElevationHelper::isFetching; }));
    EXPECT_TRUE(drainSession(URLSession::shared()));
    ASSERT_EQ(server.requestLog().size(), 1);
    EXPECT_TRUE(server.requestLog().first().contains("locations=51.5074,-0.1278"));
    EXPECT_EQ(ElevationHelper::lastElevation, QStringLiteral("12"));
    // 30.0444 gives 30044 and 31.2357 gives 31235, and that cell was never stored.
    EXPECT_FALSE(stored().toMap().contains("30044,31235"));

    // A later refresh at the second place looks it up.
    fetchAndSettle(CLLocation(30.0444, 31.2357));
    EXPECT_EQ(ElevationHelper::lastElevation, QStringLiteral("24"));
    // The second cell is added beside the first.
    EXPECT_EQ(stored().toMap().size(), 2);
}

TEST_F(ElevationHelperTest, StoredValueThatIsNotATextDictionaryIsAMissAndIsReplaced) {
    // The stored value must be a map whose values are text. A bare string, a map holding a number,
    // and a list all count as a miss.
    const QVariant bad[] = {QVariant(QStringLiteral("24713,46675=613")),
                            QVariant(QVariantMap{{"24713,46675", qint64(500)}}),
                            QVariant(QVariantList{QStringLiteral("613")})};
    for (const QVariant& value : bad) {
        SCOPED_TRACE(value.typeName());
        UserDefaults::standard().setObject(value, "elevations");
        // The log is cleared for each case, so each case counts only its own request.
        server.clearRequestLog();
        fetchAndSettle(CLLocation(24.7136, 46.6753));
        EXPECT_EQ(server.requestLog().size(), 1);
        // The whole stored value is replaced by a fresh map holding just the answered cell.
        EXPECT_EQ(stored().toMap(), (QVariantMap{{"24713,46675", QStringLiteral("613")}}));
    }
}

TEST_F(ElevationHelperTest, FailedOrEmptyAnswersKeepThePreviousHeightAndClearTheFlag) {
    fetchAndSettle(CLLocation(24.7136, 46.6753));
    ASSERT_EQ(ElevationHelper::lastElevation, QStringLiteral("613"));
    // Kept to show that no failure writes to the store.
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
        // A place different from the stored one, so a hit cannot stand in for the failed request.
        fetchAndSettle(CLLocation(41.0082, 28.9784));
        EXPECT_EQ(ElevationHelper::lastElevation, QStringLiteral("613"));
        EXPECT_EQ(stored(), before);
    }

    // A closed port makes the request fail in transport, and the failures are cleared so that only
    // the port causes it. The flag must still clear.
    setInfo("ElevationBaseURL", QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    server.clearFailures();
    fetchAndSettle(CLLocation(41.0082, 28.9784));
    EXPECT_EQ(ElevationHelper::lastElevation, QStringLiteral("613"));
}

TEST_F(ElevationHelperTest, AnswerIsStoredUnderTheRequestedPlace) {
    // The answer's own "location" differs slightly; the key is that of the position asked for.
    fetchAndSettle(CLLocation(21.38917, 39.85791));
    // 21.38917 gives 21389 and 39.85791 gives 39857. The answer's own "lat" and "lng" play no part
    // in the key.
    EXPECT_EQ(stored().toMap(), (QVariantMap{{"21389,39857", QStringLiteral("278")}}));
}

// An elevation no place on Earth has is no answer: it is not shown (the previous height stays)
// and not stored, so the place is asked for again later.
TEST_F(ElevationHelperTest, AnAnswerOutsideTheEarthsHeightsIsNeitherShownNorCached) {
    ElevationAnswerServer answers;
    // Points the helper at the local server, whose elevation text each case sets.
    setInfo("ElevationBaseURL", answers.baseURL());
    struct Case {
        QByteArray elevation;
        std::optional<QString> height;  // none: not an answer
    };
    const Case cases[] = {
        {"-9223372036854775809", std::nullopt},
        {"123456789012345.6", std::nullopt},
        {"-5000000.5", std::nullopt},
        {"-11000.5", std::nullopt},
        {"9000.01", std::nullopt},
        {"-11000", QStringLiteral("-11000")},
        {"-4213.6", QStringLiteral("-4213")},
        {"-500.5", QStringLiteral("-500")},
        {"9000", QStringLiteral("9000")},
        {"-415.7", QStringLiteral("-415")},
        {"612.0134887695312", QStringLiteral("613")},
    };
    const CLLocation place(31.5590, 35.4732);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elevation.constData());
        // The store starts empty, so each case makes exactly one request, and a rejected answer
        // leaves the store invalid.
        UserDefaults::standard().removeObject("elevations");
        // A rejected answer must leave this earlier height shown.
        ElevationHelper::lastElevation = QStringLiteral("17");  // the place shown before
        answers.elevation = c.elevation;
        answers.targets.clear();
        fetchAndSettle(place);
        ASSERT_EQ(answers.targets.size(), 1);
        EXPECT_EQ(ElevationHelper::lastElevation, c.height.value_or(QStringLiteral("17")));
        if (c.height)
            EXPECT_EQ(stored().toMap(), (QVariantMap{{"31559,35473", *c.height}}));
        else
            EXPECT_FALSE(stored().isValid())
                << stored().toMap().value("31559,35473").toString().toStdString();
    }
}

// What an older run cached before heights were checked is ignored: not shown, asked for
// again, and replaced by the answer.
TEST_F(ElevationHelperTest, AStoredHeightOutsideTheEarthsHeightsIsIgnoredAndReplaced) {
    // A stored height must be exact decimal text within -11000 to 9000. Out-of-range values, a
    // leading zero, a plus sign, spaces, a unit, an empty string, or a million digits are all
    // misses.
    const QString absurd[] = {
        QStringLiteral("-9223372036854775808"),
        QStringLiteral("123456789012346"),
        QStringLiteral("-5000000"),
        QStringLiteral("9001"),
        QStringLiteral("-11001"),
        QStringLiteral("0613"),
        QStringLiteral("+613"),
        QStringLiteral(" 613"),
        QStringLiteral("613 M"),
        QStringLiteral(""),
        QString(1 << 20, QChar('9')),
    };
    for (const QString& text : absurd) {
        SCOPED_TRACE(text.left(24).toStdString());
        UserDefaults::standard().setObject(
            QVariantMap{{"24713,46675", text}, {"250,-750", QStringLiteral("17")}}, "elevations");
        // Clears the helper's state between cases, so lastElevation starts empty for each case.
        ElevationHelper::resetForTesting();
        // A bad stored height gives no value and does not touch lastElevation.
        EXPECT_FALSE(ElevationHelper::cachedElevation(CLLocation(24.7136, 46.6753)));
        EXPECT_FALSE(ElevationHelper::lastElevation);

        server.clearRequestLog();
        fetchAndSettle(CLLocation(24.7136, 46.6753));
        EXPECT_EQ(server.requestLog(Endpoint::Elevation).size(), 1);
        EXPECT_EQ(ElevationHelper::lastElevation, QStringLiteral("613"));
        EXPECT_EQ(stored().toMap(),
                  (QVariantMap{{"24713,46675", QStringLiteral("613")}, {"250,-750", QStringLiteral("17")}}));
    }
    // The heights at the bounds are heights.
    for (const QString& text :
         {QStringLiteral("-11000"), QStringLiteral("-4213"), QStringLiteral("9000"), QStringLiteral("0")}) {
        UserDefaults::standard().setObject(QVariantMap{{"24713,46675", text}}, "elevations");
        // A valid hit returns the stored text and also sets lastElevation to it.
        EXPECT_EQ(ElevationHelper::cachedElevation(CLLocation(24.7136, 46.6753)), text);
        EXPECT_EQ(ElevationHelper::lastElevation, text);
    }
}

}  // namespace
}  // namespace kestrova::testing
