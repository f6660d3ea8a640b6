// The reminders across a launch as the entry point runs it: what the last run left pending
// stays until a forecast (or a new reminder time) replaces it, so a launch without an
// answer leaves the store and the autostart entry as they were; and a start just after a
// reminder's time shows that one alone.
#include <sys/stat.h>

#include <QFile>
#include <QTcpServer>
#include <QTimeZone>

#include "App/Launch.h"
#include "FileWrites.h"
#include "Platform/Notifications/AutostartEntry.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "Platform/UI/Button.h"
#include "ScreenTestSupport.h"
#include "Screens/Reminders/AlarmHelper.h"

namespace kestrova::testing {
namespace {

const QString storeName = QStringLiteral("reminders.json");
const QString entryName = QStringLiteral("kestrova-reminders.desktop");

double realNow() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
}

QStringList bodies(const QList<NotificationRequest>& list) {
    QStringList out;
    for (const NotificationRequest& r : list) out.append(r.body);
    return out;
}

class LaunchRemindersTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A port nobody listens on: every request is refused, as with the network down.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        unreachable = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
    }
    void TearDown() override {
        UserNotificationCenter::release();
        UserNotificationCenter::setCurrentForTesting(nullptr);
        ScreenTest::TearDown();
    }
    void setServices(const QString& base) {
        for (const char* key : {"WeatherBaseURL", "PrayerBaseURL", "PlacesBaseURL", "ElevationBaseURL"})
            setInfo(QString::fromLatin1(key), base);
    }
    // The last run's two reminders, pending with their autostart entry, in a centre on the
    // real clock (they are a day and two away, so none comes due during the test).
    void leavePendingFromTheLastRun() {
        center = std::make_unique<UserNotificationCenter>(storePath(), realNow, nullptr);
        const double now = realNow();
        ASSERT_TRUE(
            center->add({"", now + 86400, "UTC", "", "Fri: from the last run", "Show", "default", 1}));
        ASSERT_TRUE(
            center->add({"", now + 2 * 86400, "UTC", "", "Sat: from the last run", "Show", "default", 1}));
        center->setAutostartEntry(entry);
        ASSERT_TRUE(entry.exists());
        UserNotificationCenter::setCurrentForTesting(center.get());
        lastRun = center->pendingNotificationRequests();
    }
    // Starts the application with every service unreachable and waits until its first
    // refresh has failed and the reminder store's start-up work has run.
    MainViewController* launchOffline() {
        setServices(unreachable);
        useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
        appDelegate = std::make_unique<AppDelegate>();
        Window* w = startApplication(*appDelegate);
        auto* screen = w ? qobject_cast<MainViewController*>(w->rootViewController()) : nullptr;
        EXPECT_TRUE(
            waitUntil([&] { return !presentedAlerts().isEmpty() && !UserNotificationCenter::isHeld(); }));
        EXPECT_TRUE(drainSession(URLSession::shared()));
        return screen;
    }
    // A pull with the services back; waits for its rows.
    void refreshOnline(MainViewController* screen) {
        setServices(services.baseURL());
        screen->refresh();
        ASSERT_TRUE(waitUntil([&] { return header(screen) && header(screen)->locationName.has_value(); }));
    }

    QString storePath() const { return dir.filePath(storeName); }
    QString entryPath() const { return dir.filePath(QStringLiteral("autostart/") + entryName); }

    QString unreachable;
    const AutostartEntry entry{dir.filePath(QStringLiteral("autostart/") + entryName), "/usr/bin/kestrova"};
    std::unique_ptr<UserNotificationCenter> center;
    QList<NotificationRequest> lastRun;
};

TEST_F(LaunchRemindersTest, ALaunchWithoutAnAnswerKeepsTheRemindersUntilAGoodRefreshReplacesThemInOneWrite) {
    leavePendingFromTheLastRun();
    const QByteArray storeBytes = bytesOf(storePath());
    const QByteArray entryBytes = bytesOf(entryPath());
    const ino_t storeInode = inodeOf(storePath());
    const ino_t entryInode = inodeOf(entryPath());
    ASSERT_FALSE(storeBytes.isEmpty());
    ASSERT_FALSE(entryBytes.isEmpty());
    FileWrites storeFolder(dir.path());
    FileWrites autostartFolder(dir.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(storeFolder.isValid());
    ASSERT_TRUE(autostartFolder.isValid());

    MainViewController* screen = launchOffline();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(presentedAlerts().size(), 1);
    EXPECT_EQ(presentedAlerts().first()->alertTitle(), QString("Forecast unavailable"));
    // Nothing of the last run's reminders was touched, on disk or in the centre.
    EXPECT_EQ(storeFolder.writes(storeName), 0);
    EXPECT_EQ(storeFolder.removals(storeName), 0);
    EXPECT_EQ(bytesOf(storePath()), storeBytes);
    EXPECT_EQ(inodeOf(storePath()), storeInode);
    EXPECT_EQ(autostartFolder.writes(entryName), 0);
    EXPECT_EQ(autostartFolder.removals(entryName), 0);
    EXPECT_EQ(bytesOf(entryPath()), entryBytes);
    EXPECT_EQ(inodeOf(entryPath()), entryInode);
    EXPECT_EQ(center->pendingNotificationRequests(), lastRun);

    // The services answer again: the forecast's reminders take the old ones' place in one
    // write, and the entry is never removed in between.
    refreshOnline(screen);
    const QList<NotificationRequest> pending = center->pendingNotificationRequests();
    ASSERT_FALSE(pending.isEmpty());
    for (const NotificationRequest& r : pending) {
        EXPECT_FALSE(r.body.contains(QStringLiteral("from the last run"))) << r.body.toStdString();
        EXPECT_TRUE(r.body.contains(QStringLiteral(": "))) << r.body.toStdString();
    }
    EXPECT_EQ(storeFolder.writes(storeName), 1);
    EXPECT_EQ(autostartFolder.removals(entryName), 0);
    EXPECT_EQ(bytesOf(entryPath()), entryBytes);
    UserNotificationCenter reread(storePath(), realNow, nullptr);
    EXPECT_EQ(reread.pendingNotificationRequests(), pending);
}

// A new time is a new set, answer or not: the reminders at the old time go (here with no
// forecast to tell, none takes their place, and the entry goes with them); the next good
// refresh schedules at the new time.
TEST_F(LaunchRemindersTest, ANewReminderTimeChosenOfflineReplacesThePendingReminders) {
    leavePendingFromTheLastRun();
    MainViewController* screen = launchOffline();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(center->pendingNotificationRequests(), lastRun);
    FileWrites storeFolder(dir.path());
    ASSERT_TRUE(storeFolder.isValid());

    AlarmHelper* helper = screen->alarmHelper;
    helper->alarmH = 7;
    helper->alarmM = 30;
    helper->alarmAM = 0;
    helper->selectAlarmTime();
    EXPECT_EQ(screen->alarmButton->titleForState(ControlStateNormal), QString("Alarm Time: 07:30 AM"));
    EXPECT_TRUE(center->pendingNotificationRequests().isEmpty());
    EXPECT_TRUE(
        UserNotificationCenter(storePath(), realNow, nullptr).pendingNotificationRequests().isEmpty());
    EXPECT_EQ(storeFolder.writes(storeName), 1);
    EXPECT_FALSE(entry.exists());

    refreshOnline(screen);
    const QList<NotificationRequest> pending = center->pendingNotificationRequests();
    ASSERT_FALSE(pending.isEmpty());
    for (const NotificationRequest& r : pending) {
        const QTime at = QDateTime::fromSecsSinceEpoch(qint64(r.fireDate), QTimeZone::utc()).time();
        EXPECT_EQ(at, QTime(7, 30)) << r.body.toStdString();  // the tests' zone is UTC
    }
    EXPECT_TRUE(entry.exists());
}

// The window starts a minute after this morning's reminder while an older one of the same
// day is still pending: one notification, the one on time, and the older one is dropped.
// The centre's clock and zone are fixed, so the real time of day plays no part.
TEST_F(LaunchRemindersTest, AStartJustAfterAReminderShowsItAloneNotAlsoAnEarlierMissedOne) {
    useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
    const QTimeZone riyadh("Asia/Riyadh");
    const auto at = [&](int day, int hour, int minute) {
        return double(QDateTime(QDate(2026, 12, day), QTime(hour, minute), riyadh).toSecsSinceEpoch());
    };
    const double now = at(16, 7, 1);
    center = std::make_unique<UserNotificationCenter>(
        storePath(), [now] { return now; }, nullptr);
    center->setTimeZone(riyadh);
    ASSERT_TRUE(center->add({"", at(16, 6, 0), "Asia/Riyadh", "", "06:00 missed", "Show", "default", 1}));
    ASSERT_TRUE(center->add({"", at(16, 7, 0), "Asia/Riyadh", "", "07:00 on time", "Show", "default", 1}));
    ASSERT_TRUE(center->add({"", at(17, 7, 0), "Asia/Riyadh", "", "tomorrow", "Show", "default", 1}));
    UserNotificationCenter::setCurrentForTesting(center.get());
    QList<NotificationRequest> shown;
    QObject::connect(center.get(), &UserNotificationCenter::notificationDelivered,
                     [&](const NotificationRequest& r) { shown.append(r); });

    appDelegate = std::make_unique<AppDelegate>();
    ASSERT_NE(startApplication(*appDelegate), nullptr);
    ASSERT_TRUE(waitUntil([] { return !UserNotificationCenter::isHeld(); }));
    drainMainQueue();

    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].body, "07:00 on time");
    EXPECT_EQ(shown[0].title, "") << "on time, so not titled as missed";
    const UserNotificationCenter reread(
        storePath(), [now] { return now; }, nullptr);
    EXPECT_EQ(bodies(reread.pendingNotificationRequests()), QStringList{"tomorrow"});
    ASSERT_EQ(reread.deliveredNotifications().size(), 1);
    EXPECT_EQ(reread.deliveredNotifications()[0].request.body, "07:00 on time");
}

}  // namespace
}  // namespace kestrova::testing
