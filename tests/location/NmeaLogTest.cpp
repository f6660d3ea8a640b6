// NMEA logs read a bounded piece a turn: a log of gigabytes of junk leaves the main thread
// answering while it is read through, and the sentences after the junk still give the fix.
#include <QFile>
#include <algorithm>

#include "LocationTestSupport.h"
#include "MainThreadWatchdog.h"
#include "Platform/Location/NmeaLogDevice.h"

namespace kestrova::testing {
namespace {

QByteArray riyadhLog() {
    QFile file(QStringLiteral(KESTROVA_FIXTURES_DIR "/location/riyadh.nmea"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

class NmeaLogTest : public LocationTest {
protected:
    // `sparse` NUL bytes as a hole (no disk used), `dense` NUL bytes written out, then the text.
    QString logFile(qint64 sparse, qint64 dense, const QByteArray& after) {
        const QString path = dir.filePath(QStringLiteral("log.nmea"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_TRUE(file.resize(sparse));
        EXPECT_TRUE(file.seek(sparse));
        const QByteArray zeros(1 << 20, '\0');
        for (qint64 left = dense; left > 0; left -= zeros.size())
            EXPECT_EQ(file.write(zeros.constData(), std::min<qint64>(left, zeros.size())),
                      std::min<qint64>(left, zeros.size()));
        EXPECT_EQ(file.write(after), after.size());
        EXPECT_TRUE(file.flush());
        return path;
    }
};

// Two gigabytes of NULs, most of them a hole of a sparse file (truncate -s 2G), the last 32 MiB
// written out and so read through.
TEST_F(NmeaLogTest, TwoGigabytesOfNulBytesLeaveTheWindowAnsweringAndTheFixAfterThemComes) {
    constexpr qint64 dense = 32LL << 20;
    setInfo({{QStringLiteral("NMEASource"), logFile((2LL << 30) - dense, dense, "\n" + riyadhLog())}});
    WebManager provider;
    RecordingWebManagerDelegate delegate;
    provider.setDelegate(&delegate);
    // A zero timer: it ticks at every turn of the event loop.
    MainThreadWatchdog watchdog(0);

    provider.startUpdating();
    settle([&] { return !delegate.calls.isEmpty(); }, 60000);

    EXPECT_EQ(delegate.calls, QStringList{"locationUpdated"});
    ASSERT_TRUE(provider.currentLocation());
    EXPECT_NEAR(provider.currentLocation()->coordinate().latitude, 24.7136, 1e-3);
    EXPECT_NEAR(provider.currentLocation()->coordinate().longitude, 46.6753, 1e-3);
    EXPECT_LT(watchdog.longestStepMs(), kLongestStepMs);
    // The loop came round while the written junk was read: once a piece at the least.
    EXPECT_GE(watchdog.ticks(), int(dense / NmeaLogDevice::bytesPerTurn));
}

// What reaches the source: each line that can be a sentence, whatever lies around it.
TEST_F(NmeaLogTest, OnlyLinesThatCanBeSentencesReachTheSource) {
    const QByteArray rmc = "$GPRMC,083000.00,A,2442.816,N,04640.518,E,0.0,0.0,161226,,,A*50";
    const QByteArray log = QByteArray(5000, 'x') + "\n" + QByteArray(300, '\0') + rmc + "\n" + "junk\r\n" +
                           rmc + "\r\n" + QByteArray(NmeaLogDevice::longestLine + 1, '$') + "\n" +
                           QByteArray(3 * NmeaLogDevice::bytesPerTurn, '\0') + "\n" + rmc;
    const QString path = dir.filePath(QStringLiteral("mixed.nmea"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(log), log.size());
    file.close();

    NmeaLogDevice device(path);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    // The first piece at once, no more.
    EXPECT_EQ(device.bytesRead(), NmeaLogDevice::bytesPerTurn);
    QByteArray got;
    ASSERT_TRUE(waitUntil([&] {
        got += device.readAll();
        return device.atEnd();
    }));
    EXPECT_EQ(got, rmc + "\r\n" + rmc + "\n");
    EXPECT_EQ(device.bytesRead(), log.size());

    // Not a regular file: no log.
    NmeaLogDevice folder(dir.path());
    EXPECT_FALSE(folder.open(QIODevice::ReadOnly));
}

}  // namespace
}  // namespace kestrova::testing
