// The windowless agent as the user gets it: the application binary started with
// "--reminder-agent" on a private session bus with a stand-in notification service.
#include <QFile>
#include <QSignalSpy>

#include "AgentBus.h"
#include "Platform/Notifications/AutostartEntry.h"
#include "Platform/Notifications/ReminderAgent.h"
#include "Platform/Notifications/UserNotificationCenter.h"

using namespace kestrova;

namespace {

// The one timeout every wait in this file uses, in milliseconds as the QTRY_*_WITH_TIMEOUT macros
// and QSignalSpy::wait take it, so 20 s.
constexpr int cap = 20000;  // generous: CI may run on two cores

class ReminderAgentTest : public AgentBus {
protected:
    // Shared body of the two bus-loss tests: a reminder an hour ahead keeps the agent alive,
    // sleeping if the caller started the service first and waiting for it otherwise. Killing the
    // daemon must then end it with code 0 and the reminder still pending.
    void expectExitWhenTheBusGoesAway() {
        schedule({reminder("in an hour", now() + 3600)});
        QProcess* agent = startAgent();
        // Either condition ends the wait, so an agent that exits early fails the ASSERT_FALSE
        // below at once instead of running out the whole timeout.
        QTRY_VERIFY_WITH_TIMEOUT(busNameOwned() || ended(agent), cap);
        drainAgentNotifications();
        ASSERT_FALSE(ended(agent));

        // The spy is made before the daemon is killed, so the finished signal cannot come before
        // anything listens for it.
        QSignalSpy finished(agent, &QProcess::finished);
        daemon.kill();
        ASSERT_TRUE(finished.wait(cap)) << "the agent still runs on a dead bus";
        EXPECT_EQ(agent->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(agent->exitCode(), 0);
        // One still pending: leaving on a dead bus neither delivers the reminder nor drops it.
        EXPECT_EQ(ReminderStore(storePath()).read().pending.size(), 1);
    }
};

TEST_F(ReminderAgentTest, DeliversAReminderDueInASecondAndExitsWhenNoneIsLeft) {
    startNotificationService();
    // Due one second ahead, so the agent waits briefly, delivers, and then finds nothing left.
    schedule({reminder("Tue: light rain, Max 24°, Min 18°", now() + 1)});
    // The autostart entry exists beforehand so the test can see the agent remove it along with the
    // last reminder.
    AutostartEntry(entryPath(), KESTROVA_BINARY).sync(true);

    QProcess* agent = startAgent();
    QTRY_COMPARE_WITH_TIMEOUT(fake.bodies.size(), 1, cap);
    EXPECT_EQ(fake.bodies[0], "Tue: light rain, Max 24°, Min 18°");
    EXPECT_EQ(fake.summaries[0], "Kestrova");
    // Icon and desktop-entry hint are checked against the single .desktop file in data/, so
    // renaming that file or its icon changes what the agent must send.
    EXPECT_EQ(fake.icon, installedDesktopEntry().icon);
    EXPECT_EQ(fake.hints.value("desktop-entry").toString(), installedDesktopEntry().name);
    QTRY_VERIFY_WITH_TIMEOUT(ended(agent), cap);
    EXPECT_EQ(agent->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(agent->exitCode(), 0);

    const ReminderStore::Contents left = ReminderStore(storePath()).read();
    EXPECT_TRUE(left.pending.isEmpty());
    ASSERT_EQ(left.delivered.size(), 1);
    EXPECT_FALSE(QFile::exists(entryPath())) << "the last reminder takes the autostart entry with it";
    EXPECT_FALSE(busNameOwned());
}

TEST_F(ReminderAgentTest, TwoAgentsAndAWindowDeliverAReminderOnce) {
    startNotificationService();
    // Far enough ahead that a slow machine starts every copy before it is due.
    const double due = now() + 120;
    schedule({reminder("Wed: clear sky, Max 30°, Min 21°", due)});

    QProcess* first = startAgent();
    // The first agent owns the name before the second starts, so the second finds it taken instead
    // of racing for it.
    QTRY_VERIFY_WITH_TIMEOUT(busNameOwned(), cap);
    // A second agent leaves at once: the first one delivers.
    QProcess* second = startAgent();
    QTRY_VERIFY_WITH_TIMEOUT(ended(second), cap);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_FALSE(ended(first));

    // The window starts: it takes delivery over and the first agent leaves.
    QDBusConnection windowBus = QDBusConnection::connectToBus(address, "agent-test-window");
    // The lambda captures windowNow by reference, so setting it below moves the window's clock to
    // the due time with no real waiting.
    double windowNow = now();
    UserNotificationCenter window(
        storePath(), [&] { return windowNow; }, std::make_unique<DesktopNotifier>(windowBus));
    // Taking the bus name for the window is what makes the first agent leave with code 0.
    EXPECT_TRUE(ReminderAgent::claimForWindow(windowBus, busName));
    QTRY_VERIFY_WITH_TIMEOUT(ended(first), cap);
    EXPECT_EQ(first->exitCode(), 0);
    // Zero: on the window's clock the reminder is still two minutes ahead.
    EXPECT_EQ(window.deliverDueRequests(), 0);

    // And an agent started while the window runs leaves too.
    QProcess* third = startAgent();
    QTRY_VERIFY_WITH_TIMEOUT(ended(third), cap);

    windowNow = due;
    EXPECT_EQ(window.deliverDueRequests(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(fake.bodies.size(), 1, cap);
    drainNotificationsFrom(windowBus);
    // A single body shows that no agent delivered a copy before leaving.
    EXPECT_EQ(fake.bodies, QStringList{"Wed: clear sky, Max 30°, Min 21°"});
    EXPECT_TRUE(ReminderStore(storePath()).read().pending.isEmpty());
}

TEST_F(ReminderAgentTest, TwoAgentsStartedTogetherDeliverOnce) {
    startNotificationService();
    schedule({reminder("Thu: haze, Max 35°, Min 27°", now() + 1)});
    // Started back to back, both agents compete for the bus name; exactly one body in the list
    // shows a single delivery.
    QProcess* a = startAgent();
    QProcess* b = startAgent();
    QTRY_VERIFY_WITH_TIMEOUT(ended(a) && ended(b), cap);
    EXPECT_EQ(fake.bodies, QStringList{"Thu: haze, Max 35°, Min 27°"});
}

TEST_F(ReminderAgentTest, TheClosingWindowHandsItsPendingRemindersToAnAgent) {
    startNotificationService();
    schedule({reminder("Fri: snow, Max 1°, Min -4°", now() + 1)});
    QDBusConnection windowBus = QDBusConnection::connectToBus(address, "agent-test-window");
    // The window holds the bus name, as a running window does, when it hands over at close.
    ASSERT_TRUE(ReminderAgent::claimForWindow(windowBus, busName));
    const AutostartEntry entry(entryPath(), KESTROVA_BINARY);

    // The agent inherits the environment of the window.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    const QByteArray data = qgetenv("XDG_DATA_HOME"), config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    const bool started = ReminderAgent::startAfterWindow(KESTROVA_BINARY, windowBus, busName,
                                                         ReminderStore(storePath()), entry);
    qputenv("XDG_DATA_HOME", data);
    qputenv("XDG_CONFIG_HOME", config);
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(started);
    // While reminders are pending the handover writes the autostart entry.
    EXPECT_TRUE(QFile::exists(entryPath())) << "pending reminders keep the autostart entry";

    QTRY_COMPARE_WITH_TIMEOUT(fake.bodies.size(), 1, cap);
    EXPECT_EQ(fake.bodies[0], "Fri: snow, Max 1°, Min -4°");
    // Once the agent has delivered the last reminder it removes the entry again.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(entryPath()), cap);
}

TEST_F(ReminderAgentTest, NothingPendingAtCloseStartsNoAgent) {
    QDBusConnection windowBus = QDBusConnection::connectToBus(address, "agent-test-window");
    const AutostartEntry entry(entryPath(), KESTROVA_BINARY);
    // With an empty store the handover returns false and writes no autostart entry.
    EXPECT_FALSE(ReminderAgent::startAfterWindow(KESTROVA_BINARY, windowBus, busName,
                                                 ReminderStore(storePath()), entry));
    EXPECT_FALSE(QFile::exists(entryPath()));
}

TEST_F(ReminderAgentTest, ATurnedOffAutostartEntryKeepsTheAgentFromStartingAtClose) {
    schedule({reminder("Sat: fog, Max 9°, Min 3°", now() + 3600)});
    QDir().mkpath(QFileInfo(entryPath()).absolutePath());
    QFile file(entryPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // In the autostart format Hidden=true marks the entry as turned off; the handover must honour
    // it and start no agent.
    file.write("[Desktop Entry]\nType=Application\nExec=Kestrova --reminder-agent\nHidden=true\n");
    file.close();
    QDBusConnection windowBus = QDBusConnection::connectToBus(address, "agent-test-window");
    EXPECT_FALSE(ReminderAgent::startAfterWindow(KESTROVA_BINARY, windowBus, busName,
                                                 ReminderStore(storePath()),
                                                 AutostartEntry(entryPath(), KESTROVA_BINARY)));
    // Reopened after close to check that the handover left the user's file untouched.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Hidden=true")) << "the user's choice is left as it is";
}

TEST_F(ReminderAgentTest, AnUnreadableStoreIsKeptAsideAndTheAgentExitsCleanly) {
    startNotificationService();
    AutostartEntry(entryPath(), KESTROVA_BINARY).sync(true);
    // Two unreadable contents: JSON cut off inside an entry, and valid JSON of the wrong shape, an
    // array where an object belongs.
    for (const QByteArray& body : {QByteArray("{\"pending\": [ {\"body\": "), QByteArray("[1, 2, 3]")}) {
        QDir().mkpath(QFileInfo(storePath()).absolutePath());
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        file.close();
        // Copies kept aside in the previous round are removed, so each round must produce exactly
        // one.
        const QDir folder = QFileInfo(storePath()).absoluteDir();
        for (const QString& name : folder.entryList({"reminders.json.corrupt-*"}, QDir::Files))
            QFile::remove(folder.filePath(name));

        QProcess* agent = startAgent();
        QTRY_VERIFY_WITH_TIMEOUT(ended(agent), cap);
        EXPECT_EQ(agent->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(agent->exitCode(), 0);
        // Kept under a name of its own: "reminders.json.corrupt-<UTC time>".
        const QStringList kept = folder.entryList({"reminders.json.corrupt-*"}, QDir::Files);
        // The body is streamed on failure to tell which of the two rounds went wrong.
        ASSERT_EQ(kept.size(), 1) << body.constData();
        QFile aside(folder.filePath(kept.first()));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << body.constData();
        EXPECT_EQ(aside.readAll(), body);
    }
    // After both rounds nothing was shown and the entry is gone: an unreadable store leaves the
    // agent with no reminders.
    EXPECT_TRUE(fake.bodies.isEmpty());
    EXPECT_FALSE(QFile::exists(entryPath()));
}

// At login the agent may start before the desktop's notification service, which the bus
// cannot always start: it waits for the service's name, keeping its reminders and the
// autostart entry, and shows the reminder once the service is there.
TEST_F(ReminderAgentTest, WithoutANotificationServiceTheAgentWaitsForItAndKeepsItsReminders) {
    // Due a second ago, so only the missing service keeps it from being shown.
    schedule({reminder("Sun: wind, Max 12°, Min 5°", now() - 1)});
    AutostartEntry(entryPath(), KESTROVA_BINARY).sync(true);
    QProcess* agent = startAgent();
    QTRY_VERIFY_WITH_TIMEOUT(busNameOwned() || ended(agent), cap);
    drainAgentNotifications();
    ASSERT_FALSE(ended(agent)) << "reminders are pending: the agent waits for the service";
    EXPECT_EQ(ReminderStore(storePath()).read().pending.size(), 1);
    EXPECT_TRUE(QFile::exists(entryPath()));

    startNotificationService();
    QTRY_COMPARE_WITH_TIMEOUT(fake.bodies.size(), 1, cap);
    EXPECT_EQ(fake.bodies[0], "Sun: wind, Max 12°, Min 5°");
    QSignalSpy finished(agent, &QProcess::finished);
    // Checking ended first covers an agent that exited before the spy existed, which would never
    // emit finished again.
    ASSERT_TRUE(ended(agent) || finished.wait(cap));
    EXPECT_EQ(agent->exitCode(), 0);
    EXPECT_TRUE(ReminderStore(storePath()).read().pending.isEmpty());
    EXPECT_FALSE(QFile::exists(entryPath()));
}

// In the test process, on a clock of the test's own: two reminders come due while the
// service is away (at +20 s and +45 s); it comes at +50 s and gets one, the latest, on time.
TEST_F(ReminderAgentTest, AServiceThatComesLateShowsOnlyTheLatestReminderDueMeanwhile) {
    const double start = now();
    // Start of today in UTC, in seconds since the epoch.
    const double midnight =
        QDateTime(QDateTime::currentDateTimeUtc().date(), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
    // For example, starting at 23:59:00 UTC leaves 60 s, under 120, so the test skips; otherwise
    // the +20 s and +45 s reminders and the service arriving at +50 s all fall on the same UTC
    // day, the agent's zone.
    if (midnight + 86400 - start < 120)
        GTEST_SKIP() << "too close to midnight for reminders due the same day";
    schedule({reminder("due at +20 s", start + 20), reminder("due at +45 s", start + 45),
              reminder("tomorrow", start + 86400)});
    // The agent reads time only through options.clock, so the test can jump from start to start +
    // 50 without waiting.
    double clock = start;
    ReminderAgent::Options options;
    options.storePath = storePath();
    options.bus = QDBusConnection::connectToBus(address, "agent-test-agent");
    options.busName = busName;
    options.clock = [&] { return clock; };
    options.zone = QTimeZone::utc();
    ReminderAgent agent(options);
    agent.start();
    // Running afterwards shows the agent is waiting for the service rather than finished.
    QTRY_VERIFY_WITH_TIMEOUT(agent.awaitsNotificationService() || agent.isFinished(), cap);
    ASSERT_EQ(agent.outcome(), ReminderAgent::Outcome::Running);

    // The clock moves before the service appears, so the agent finds +20 s due 30 s ago and +45 s
    // due 5 s ago.
    clock = start + 50;
    startNotificationService();
    QTRY_COMPARE_WITH_TIMEOUT(fake.bodies.size(), 1, cap);
    QTRY_VERIFY_WITH_TIMEOUT(agent.isWaiting(), cap);
    drainNotificationsFrom(options.bus);
    EXPECT_EQ(fake.bodies, QStringList{"due at +45 s"});
    // The plain summary, not "Missed reminder from …", shows that 5 s late counts as on time.
    EXPECT_EQ(fake.summaries, QStringList{"Kestrova"}) << "five seconds late is on time";
    EXPECT_FALSE(agent.awaitsNotificationService());
    EXPECT_EQ(agent.outcome(), ReminderAgent::Outcome::Running);
    const ReminderStore::Contents left = ReminderStore(storePath()).read();
    ASSERT_EQ(left.pending.size(), 1);
    EXPECT_EQ(left.pending[0].body, "tomorrow");
    ASSERT_EQ(left.delivered.size(), 1);
    // The +20 s reminder is neither shown nor recorded as delivered, and it is no longer pending.
    EXPECT_EQ(left.delivered[0].request.body, "due at +45 s");
}

// The session ends or its bus daemon dies: the agent leaves at once, whether it sleeps until
// a reminder far ahead or waits for the notification service, and keeps its reminders.
TEST_F(ReminderAgentTest, AnAgentSleepingUntilItsReminderExitsWhenItsBusGoesAway) {
    // With the service up the agent sleeps until its reminder an hour ahead.
    startNotificationService();
    expectExitWhenTheBusGoesAway();
}

TEST_F(ReminderAgentTest, AnAgentWaitingForTheServiceExitsWhenItsBusGoesAway) {
    // Without a service the agent is waiting for it when the bus goes away.
    expectExitWhenTheBusGoesAway();
}

TEST_F(ReminderAgentTest, WithoutASessionBusTheAgentExits) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A socket path under the test's home that the test never creates, so no bus can be reached
    // there.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KESTROVA_BINARY), {"--reminder-agent"});
    // The agent must end by itself, normally and with code 0, rather than hang.
    ASSERT_TRUE(process.waitForFinished(cap));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

// Back after days away: the agent shows one reminder, the latest of today, marked with its
// time, and goes on waiting for the one still ahead.
TEST_F(ReminderAgentTest, AfterDaysAwayTheAgentShowsOneMissedReminderOnly) {
    const double t = now();
    const double midnight =
        QDateTime(QDateTime::currentDateTimeUtc().date(), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
    // The two reminders missed today, at t − 390 and t − 300, must fall after UTC midnight; at
    // 00:05:00, t − midnight is 300 and the test skips.
    if (t - midnight < 400) GTEST_SKIP() << "too close to midnight for a reminder missed earlier today";
    startNotificationService();
    // Two reminders from earlier days, two missed today and one tomorrow: only the later of
    // today's is expected to be shown.
    schedule({reminder("yesterday", midnight - 3 * 3600), reminder("two days ago", midnight - 27 * 3600),
              reminder("earlier today", t - 390), reminder("less early today", t - 300),
              reminder("tomorrow", t + 86400)});
    QProcess* agent = startAgent();
    QTRY_COMPARE_WITH_TIMEOUT(fake.bodies.size(), 1, cap);
    EXPECT_EQ(fake.bodies, QStringList{"less early today"});
    // The summary gives the missed reminder's due time as UTC HH:mm; if t − 300 is 14:07:30, it
    // reads "Missed reminder from 14:07".
    const QString time = QDateTime::fromSecsSinceEpoch(qint64(t - 300), QTimeZone::utc()).toString("HH:mm");
    EXPECT_EQ(fake.summaries, QStringList{"Missed reminder from " + time});
    drainAgentNotifications();
    EXPECT_EQ(fake.bodies.size(), 1);
    EXPECT_FALSE(ended(agent)) << "tomorrow's reminder is still ahead";
    const ReminderStore::Contents left = ReminderStore(storePath()).read();
    ASSERT_EQ(left.pending.size(), 1);
    // The older missed reminders leave pending as well; only tomorrow's remains.
    EXPECT_EQ(left.pending[0].body, "tomorrow");
}

// In the test process itself: the agent waits on its one timer, and leaves when the window
// takes the bus name over.
TEST_F(ReminderAgentTest, AWaitingAgentLeavesWhenTheWindowTakesOver) {
    schedule({reminder("later", now() + 3600)});
    ReminderAgent::Options options;
    options.storePath = storePath();
    // The agent runs in this process on a connection of its own, separate from *client, which
    // claims the name below, so the name passes between two connections.
    options.bus = QDBusConnection::connectToBus(address, "agent-test-service");
    options.busName = busName;
    ReminderAgent agent(options);
    startNotificationService();
    // The spy is made before start(), so a finished signal cannot be missed.
    QSignalSpy finished(&agent, &ReminderAgent::finished);
    agent.start();
    // start() returns with the agent still running; it neither delivers nor ends the agent within
    // the call.
    EXPECT_EQ(agent.outcome(), ReminderAgent::Outcome::Running);
    QTRY_VERIFY_WITH_TIMEOUT(agent.isWaiting(), cap);
    EXPECT_TRUE(busNameOwned());

    // Taking the name through the test's client must make the agent emit finished once and report
    // TakenOver.
    ASSERT_TRUE(ReminderAgent::claimForWindow(*client, busName));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, cap);
    EXPECT_EQ(agent.outcome(), ReminderAgent::Outcome::TakenOver);
    EXPECT_FALSE(agent.isWaiting());
    // The reminder stays pending, left for the window to deliver.
    EXPECT_EQ(ReminderStore(storePath()).read().pending.size(), 1);
}

}  // namespace
