/*
 * Checks pieces around the network layer other than the session itself: which bundle identifier
 * turns on the prayer-first layout and its test override, the sample NMEA file the run command
 * replays, and the standalone sample-services program's command line. The program tests start the
 * built binary as a child process and read its port from the port file. They then send one real
 * request through the shared session and stop the program with SIGTERM. When the binary is not
 * built they skip rather than fail.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>

#include "NetworkFixture.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/JSON.h"

namespace kestrova::testing {
namespace {

TEST(ProductVariant, PrayerFirstOnlyForTheConfiguredIdentifier) {
    struct Case {
        const char* running;
        const char* prayerFirst;
        bool expected;
    };
    // The match is exact and case-sensitive. An empty configured identifier never turns the layout
    // on, not even for an empty running identifier.
    const Case cases[] = {
        {"org.kestrova.prayer", "org.kestrova.prayer", true},
        {"org.kestrova.weather", "org.kestrova.prayer", false},
        {"org.kestrova.Prayer", "org.kestrova.prayer", false},
        {"", "", false},
        {"org.kestrova.weather", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPrayerFirstBundle(QString::fromLatin1(c.running), QString::fromLatin1(c.prayerFirst)),
                  c.expected)
            << c.running << " / " << c.prayerFirst;

    // While set, the override decides prayerFirstLayout. Passing nullopt at the end removes it, so
    // later tests see the layout as chosen without an override.
    setPrayerFirstLayoutForTesting(true);
    EXPECT_TRUE(prayerFirstLayout());
    setPrayerFirstLayoutForTesting(false);
    EXPECT_FALSE(prayerFirstLayout());
    setPrayerFirstLayoutForTesting(std::nullopt);
}

// The fixed position the run command replays: sentences with valid checksums at Riyadh.
TEST(SampleFiles, RiyadhNMEAIsValidAndAtRiyadh) {
    QFile file(QStringLiteral(KESTROVA_SOURCE_DIR "/tools/sample-services/riyadh.nmea"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int rmc = 0, gga = 0;
    // Blank lines are skipped, and trimmed also drops a trailing \r from CRLF endings. Every other
    // line must be a $-sentence with a *checksum.
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty()) continue;
        ASSERT_TRUE(line.startsWith('$'));
        const qsizetype star = line.lastIndexOf('*');
        ASSERT_GT(star, 0);
        quint8 sum = 0;
        // The checksum is the XOR of every byte between $ and *, both excluded. It is compared
        // with the hex digits after the star.
        for (qsizetype i = 1; i < star; ++i) sum ^= quint8(line[i]);
        EXPECT_EQ(line.mid(star + 1).toUInt(nullptr, 16), sum) << line.constData();
        // Fields are split with the checksum removed. Only RMC and GGA sentences are counted and
        // checked for position; any other sentence is only checksum-checked.
        const QList<QByteArray> f = line.left(star).split(',');
        int latIndex = 0;
        if (f[0] == "$GPRMC") {
            ++rmc;
            // In RMC the field after the time is the status, and A marks a valid fix. Latitude
            // therefore starts at index 3, one later than in GGA.
            EXPECT_EQ(f[2], "A");
            latIndex = 3;
        } else if (f[0] == "$GPGGA") {
            ++gga;
            latIndex = 2;
        } else {
            continue;
        }
        // Coordinates are whole degrees followed by decimal minutes: latitude as ddmm.mmmm,
        // longitude as dddmm.mmmm. For 24.7136 N that is 2442.816 (24 + 42.816/60), and for
        // 46.6753 E it is 04640.518 (46 + 40.518/60).
        const double lat = f[latIndex].left(2).toDouble() + f[latIndex].mid(2).toDouble() / 60;
        const double lon = f[latIndex + 2].left(3).toDouble() + f[latIndex + 2].mid(3).toDouble() / 60;
        EXPECT_NEAR(lat, 24.7136, 1e-4);
        EXPECT_NEAR(lon, 46.6753, 1e-4);
        EXPECT_EQ(f[latIndex + 1], "N");
        EXPECT_EQ(f[latIndex + 3], "E");
    }
    EXPECT_GE(rmc, 2);
    EXPECT_GE(gga, 2);
}

// The program the run command starts: --port 0 --port-file F, answers, ends on SIGTERM.
TEST(SampleServicesProgram, WritesItsPortAnswersAndStopsOnTerminate) {
    // The binary is looked up relative to the test's own directory in the build tree.
    const QString program = QCoreApplication::applicationDirPath() + "/../tools/kestrova-sample-services";
    if (!QFile::exists(program)) GTEST_SKIP() << "the program is not built";
    QTemporaryDir dir;
    const QString portFile = dir.filePath("port");
    QProcess process;
    // Port 0 lets the program take any free port and write the number it got to the port file.
    // Polling for a non-empty file waits until it has done so.
    process.start(program, {"--port", "0", "--port-file", portFile});
    ASSERT_TRUE(process.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(portFile).size() > 0; }, 10000));
    QFile file(portFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    bool ok = false;
    const int port = file.readAll().trimmed().toInt(&ok);
    ASSERT_TRUE(ok && port > 0);

    std::optional<int> status;
    QByteArray body;
    URLSession::shared().dataTask(
        URLRequest(
            QUrl(QStringLiteral("http://127.0.0.1:%1/data/2.5/weather?lat=21.4&lon=39.8&units=Metric&lang=en&"
                                "APPID=anything&lang=en")
                     .arg(port))),
        [&status, &body](std::optional<QByteArray> data, std::optional<HTTPURLResponse> response,
                         std::optional<URLError>) {
            const int code = response ? response->statusCode : -1;
            const QByteArray bytes = data.value_or(QByteArray());
            // Only copies cross to the main thread. Setting status is the signal the wait below
            // watches, and -1 marks a completion without a response.
            dispatchMain([&status, &body, code, bytes] {
                status = code;
                body = bytes;
            });
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.has_value(); }, 10000));
    EXPECT_EQ(*status, 200);
    // The program names the place by the query's coordinates, and these must come back as Makkah.
    EXPECT_EQ(JSON::parse(body)["name"].stringValue(), QStringLiteral("Makkah"));

    URLSession::shared().flushConnections();
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(SampleServicesProgram, RefusesABadPort) {
    const QString program = QCoreApplication::applicationDirPath() + "/../tools/kestrova-sample-services";
    if (!QFile::exists(program)) GTEST_SKIP() << "the program is not built";
    // An out-of-range, negative, empty, letter-suffixed or hex port is each refused. A normal exit
    // with code 2 means the program rejected the argument itself.
    for (const char* port : {"70000", "-1", "", "80a", "0x50"}) {
        SCOPED_TRACE(port);
        QProcess process;
        process.start(program, {"--port", QString::fromLatin1(port)});
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 2);
        if (process.state() != QProcess::NotRunning) process.kill();
    }
}

}  // namespace
}  // namespace kestrova::testing
