// Pending reminders on disk: they survive a restart, are delivered once when due (also
// when the time passed while nothing ran), and never twice, even with two running copies.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>

#include "Platform/Notifications/AutostartEntry.h"
#include "Platform/Notifications/DesktopNotifier.h"
#include "Platform/Notifications/LocalNotifications.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "Waits.h"

using namespace kestrova;
using kestrova::testing::drainMainQueue;
using kestrova::testing::waitUntil;

namespace {

// Counts what reaches the desktop instead of calling a notification service.
class RecordingNotifier : public DesktopNotifier {
public:
    // The base class gets a connection that was never connected; the override records the body and
    // returns true, so every delivery counts as shown without any bus.
    explicit RecordingNotifier(QStringList* shown)
        : DesktopNotifier(QDBusConnection(QString())), shown(shown) {}
    bool notify(const NotificationRequest& request) override {
        shown->append(request.body);
        return true;
    }
    QStringList* shown;
};

// Every field is filled so the restart test can check that each one survives; no identifier is
// set, so the center has to assign one.
NotificationRequest reminder(const QString& body, double fireDate) {
    NotificationRequest r;
    r.body = body;
    r.fireDate = fireDate;
    r.timeZone = "Asia/Riyadh";
    r.action = "Show";
    r.sound = "default";
    r.badge = 1;
    return r;
}

// Another running copy: a child process that takes the store's lock and holds it until
// let go.
class LockHolder {
public:
    // Two pipes link the processes: the child reports through "ready" whether it took the lock,
    // then blocks on "release" until letGo writes a byte. If a pipe cannot be made, pid stays -1
    // and holds() returns false.
    explicit LockHolder(const QString& lockPath) {
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            QLockFile lock(lockPath);
            // tryLock(0) does not wait: when the lock is already held, the child reports '0' at
            // once.
            const char taken = lock.tryLock(0) ? '1' : '0';
            [[maybe_unused]] const ssize_t w = ::write(ready[1], &taken, 1);
            char go = 0;
            [[maybe_unused]] const ssize_t r = ::read(release[0], &go, 1);
            // _exit leaves out the atexit handlers and static destructors of the forked copy of
            // the test process.
            lock.unlock();
            ::_exit(0);
        }
        char taken = '0';
        // The parent blocks until the child has answered, so once the constructor returns the lock
        // is either held or known not to be.
        if (pid > 0 && ::read(ready[0], &taken, 1) == 1) holding = taken == '1';
    }
    // Releasing the child in the destructor keeps a failed assertion from leaving it blocked on
    // its pipe.
    ~LockHolder() { letGo(); }
    bool holds() const { return holding; }
    // Setting pid to -1 makes a second call, such as the destructor's after an explicit letGo, do
    // nothing; waitpid reaps the child, so the lock is free once this returns.
    void letGo() {
        if (pid <= 0) return;
        [[maybe_unused]] const ssize_t w = ::write(release[1], "x", 1);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
        holding = false;
    }

private:
    int ready[2] = {-1, -1};
    int release[2] = {-1, -1};
    pid_t pid = -1;
    bool holding = false;
};

// Every center built with makeCenter uses the same store file and records into the same "shown"
// list, so a restart is modelled by building a second center on that file. The clock is the field
// "now", read through the lambda, so a test moves time just by assigning to it.
class NotificationStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<UserNotificationCenter> makeCenter() {
        return std::make_unique<UserNotificationCenter>(
            path(), [this] { return now; }, std::make_unique<RecordingNotifier>(&shown));
    }
    // The Kestrova subdirectory does not exist at first; tests that need it before a center writes
    // create it themselves.
    QString path() const { return dir.filePath("Kestrova/reminders.json"); }

    QTemporaryDir dir;
    double now = 1'700'000'000;
    QStringList shown;
};

// The first center is destroyed when its block ends, so the second one reads only what reached the
// file.
TEST_F(NotificationStoreTest, PendingRequestsSurviveARestartWithEveryField) {
    {
        auto center = makeCenter();
        ASSERT_TRUE(center->add(reminder("Mon: light rain, Max 24°, Min 18°", now + 3600)));
        ASSERT_TRUE(center->add(reminder("Tue: clear sky, Max 30°, Min 20°", now + 90000)));
    }
    auto restarted = makeCenter();
    const QList<NotificationRequest> pending = restarted->pendingNotificationRequests();
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(pending[0].body, "Mon: light rain, Max 24°, Min 18°");
    EXPECT_EQ(pending[0].fireDate, now + 3600);
    EXPECT_EQ(pending[0].timeZone, "Asia/Riyadh");
    EXPECT_EQ(pending[0].action, "Show");
    EXPECT_EQ(pending[0].sound, "default");
    EXPECT_EQ(pending[0].badge, 1);
    EXPECT_FALSE(pending[0].identifier.isEmpty());
    // reminder() sets no identifier, so these are the ones the center assigned: non-empty, and
    // different for each request.
    EXPECT_NE(pending[0].identifier, pending[1].identifier);
}

// A fire date equal to now counts as due, while now + 60 does not; the second call returning 0
// shows that the delivered request has left the pending list.
TEST_F(NotificationStoreTest, DueRequestIsDeliveredOnceAndMovesToDelivered) {
    auto center = makeCenter();
    center->add(reminder("due", now));
    center->add(reminder("later", now + 60));

    EXPECT_EQ(center->deliverDueRequests(), 1);
    EXPECT_EQ(center->deliverDueRequests(), 0);
    EXPECT_EQ(shown, QStringList{"due"});
    ASSERT_EQ(center->pendingNotificationRequests().size(), 1);
    EXPECT_EQ(center->pendingNotificationRequests()[0].body, "later");
    ASSERT_EQ(center->deliveredNotifications().size(), 1);
    EXPECT_EQ(center->deliveredNotifications()[0].request.body, "due");

    // Moving the clock 60 s on makes "later" due exactly at its fire date.
    now += 60;
    EXPECT_EQ(center->deliverDueRequests(), 1);
    EXPECT_EQ(shown, (QStringList{"due", "later"}));
    EXPECT_TRUE(center->pendingNotificationRequests().isEmpty());
}

TEST_F(NotificationStoreTest, ReminderMissedWhileClosedIsDeliveredOnceAtStart) {
    // The temporary center is destroyed at once, so only the file carries the reminder into the
    // next start.
    makeCenter()->add(reminder("missed", now + 10));
    now += 3600;  // the application was closed when the reminder was due

    auto first = makeCenter();
    QSignalSpy spy(first.get(), &UserNotificationCenter::notificationDelivered);
    first->startDelivery();
    // startDelivery delivers what is overdue before it returns: the signal has already fired here,
    // with no event loop run.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(shown, QStringList{"missed"});
    // A second startDelivery plus a drained queue must not show it again, and neither may a new
    // center on the same file.
    first->startDelivery();
    drainMainQueue();
    EXPECT_EQ(spy.count(), 1);
    first.reset();

    auto second = makeCenter();
    QSignalSpy again(second.get(), &UserNotificationCenter::notificationDelivered);
    second->startDelivery();
    drainMainQueue();
    EXPECT_EQ(again.count(), 0);
    EXPECT_EQ(shown.size(), 1);
}

// Both centers see the same due reminder in one file; between them only one delivery may happen.
TEST_F(NotificationStoreTest, TwoRunningCopiesDeliverAReminderOnlyOnce) {
    auto a = makeCenter();
    auto b = makeCenter();
    a->add(reminder("once", now - 1));
    EXPECT_EQ(a->deliverDueRequests() + b->deliverDueRequests(), 1);
    EXPECT_EQ(shown, QStringList{"once"});
}

// The real clock is used here; startDelivery comes before add, so the timer must notice a reminder
// added while it is already running.
TEST_F(NotificationStoreTest, TimerDeliversWhenTheFireDateComes) {
    auto center = std::make_unique<UserNotificationCenter>(
        path(), [] { return QDateTime::currentMSecsSinceEpoch() / 1000.0; },
        std::make_unique<RecordingNotifier>(&shown));
    QSignalSpy spy(center.get(), &UserNotificationCenter::notificationDelivered);
    double deliveredAt = 0;
    QObject::connect(center.get(), &UserNotificationCenter::notificationDelivered,
                     [&] { deliveredAt = QDateTime::currentMSecsSinceEpoch() / 1000.0; });
    center->startDelivery();
    const double due = QDateTime::currentMSecsSinceEpoch() / 1000.0 + 0.3;
    center->add(reminder("soon", due));
    ASSERT_TRUE(waitUntil([&] { return spy.count() > 0; }));
    // deliveredAt is taken from the real clock at the signal, and the fire date is 0.3 s after it
    // was read.
    EXPECT_GE(deliveredAt, due) << "not before its time";
    EXPECT_EQ(shown, QStringList{"soon"});
}

// "shown" is due and moves to delivered, while "waiting" stays pending, so each removal can be
// checked to leave the other list alone.
TEST_F(NotificationStoreTest, RemovingAllClearsPendingAndDeliveredApart) {
    auto center = makeCenter();
    center->add(reminder("shown", now - 1));
    center->add(reminder("waiting", now + 100));
    center->deliverDueRequests();

    center->removeAllDeliveredNotifications();
    EXPECT_TRUE(center->deliveredNotifications().isEmpty());
    EXPECT_EQ(center->pendingNotificationRequests().size(), 1);
    center->removeAllPendingNotificationRequests();
    EXPECT_TRUE(center->pendingNotificationRequests().isEmpty());
    // A fresh center reads the file, proving the removal was written and not only held in memory.
    EXPECT_EQ(makeCenter()->pendingNotificationRequests().size(), 0);
}

// The inner batch ends while the outer one is still open, so nothing is written yet; the center
// itself already shows the new state, while a second center reading the file still sees only
// "old".
TEST_F(NotificationStoreTest, BatchWritesItsChangesOnceAtTheEnd) {
    auto center = makeCenter();
    center->add(reminder("old", now + 10));
    center->performBatch([&] {
        center->removeAllPendingNotificationRequests();
        center->add(reminder("new 1", now + 20));
        center->performBatch([&] { center->add(reminder("new 2", now + 30)); });
        EXPECT_EQ(center->pendingNotificationRequests().size(), 2);
        // Another reader of the file still sees the state before the batch.
        const QList<NotificationRequest> onDisk = makeCenter()->pendingNotificationRequests();
        ASSERT_EQ(onDisk.size(), 1);
        EXPECT_EQ(onDisk[0].body, "old");
    });
    const QList<NotificationRequest> after = makeCenter()->pendingNotificationRequests();
    ASSERT_EQ(after.size(), 2);
    // The file keeps the order in which the batch added the requests.
    EXPECT_EQ(after[0].body, "new 1");
    EXPECT_EQ(after[1].body, "new 2");
}

TEST_F(NotificationStoreTest, TheLaunchsQueuedWorkRunsUnderOneLockOfTheStore) {
    // Taking the lock file writes and syncs it; the launch's steps share one taking of it.
    auto center = makeCenter();
    center->add(reminder("from the last run", now + 10));
    // setCurrentForTesting points the static hold, whenReleased and release at this center; hold
    // queues the callbacks, and release runs them in the order they were queued.
    UserNotificationCenter::setCurrentForTesting(center.get());
    UserNotificationCenter::hold();
    std::optional<bool> lockedBetween;
    UserNotificationCenter::whenReleased([&] { center->removeAllPendingNotificationRequests(); });
    UserNotificationCenter::whenReleased([&] {
        // tryLock(0) failing while the second step runs means the lock taken for the first step
        // was still held; when it does succeed, the temporary QLockFile unlocks again as it is
        // destroyed.
        lockedBetween = !QLockFile(path() + ".lock").tryLock(0);
        center->add(reminder("tomorrow", now + 86400));
    });
    EXPECT_EQ(center->pendingNotificationRequests().size(), 1) << "nothing runs while held";
    UserNotificationCenter::release();
    // Resetting the current center keeps later tests from reaching this one after it is destroyed.
    UserNotificationCenter::setCurrentForTesting(nullptr);
    ASSERT_TRUE(lockedBetween.has_value());
    EXPECT_TRUE(*lockedBetween) << "the lock was let go between the steps";
    EXPECT_TRUE(QLockFile(path() + ".lock").tryLock(0)) << "the lock outlived the launch's work";
    const QList<NotificationRequest> onDisk = makeCenter()->pendingNotificationRequests();
    ASSERT_EQ(onDisk.size(), 1);
    EXPECT_EQ(onDisk[0].body, "tomorrow");
}

// A launch cancels what the last one left pending and schedules the reminders of its forecast,
// which are mostly the same ones, made without identifiers: unchanged, the file is not written,
// not once for the cancelling and once more for the new set, and the autostart entry stays.
TEST_F(NotificationStoreTest, ALaunchThatSchedulesTheSameRemindersAgainWritesNothing) {
    // The autostart entry lives in the temporary directory; setAutostartEntry hands it to the
    // center, and the test expects it to survive when the set is unchanged.
    const QString entryPath = dir.filePath("autostart/kestrova-reminders.desktop");
    const AutostartEntry entry(entryPath, "/usr/bin/kestrova");
    // Acts out one launch: cancel what is pending, then in a single batch clear delivered and
    // pending and add the bodies without identifiers, firing at now + 100, now + 200 and so on.
    const auto schedule = [&](UserNotificationCenter& center, const QStringList& bodies) {
        UserNotificationCenter::setCurrentForTesting(&center);
        UserNotificationCenter::hold();
        UserNotificationCenter::whenReleased([&] { center.removeAllPendingNotificationRequests(); });
        UserNotificationCenter::whenReleased([&] {
            center.performBatch([&] {
                center.removeAllDeliveredNotifications();
                center.removeAllPendingNotificationRequests();
                for (qsizetype i = 0; i < bodies.size(); ++i) center.add(reminder(bodies[i], now + 100 * (i + 1)));
            });
        });
        UserNotificationCenter::release();
        UserNotificationCenter::setCurrentForTesting(nullptr);
    };
    // Returns 0 for a missing file; the test takes an unchanged inode to mean the file was not
    // replaced.
    const auto inode = [](const QString& file) {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };

    auto first = makeCenter();
    first->setAutostartEntry(entry);
    schedule(*first, {"Fri", "Sat"});
    const QList<NotificationRequest> written = makeCenter()->pendingNotificationRequests();
    ASSERT_EQ(written.size(), 2);
    const ino_t store = inode(path());
    const ino_t autostart = inode(entryPath);
    ASSERT_NE(autostart, ino_t(0));
    first.reset();

    auto second = makeCenter();
    second->setAutostartEntry(entry);
    schedule(*second, {"Fri", "Sat"});
    EXPECT_EQ(inode(path()), store);
    EXPECT_EQ(inode(entryPath), autostart) << "the entry was removed and made again";
    // Equal lists mean the identifiers were kept as well, even though the new requests carried
    // none.
    EXPECT_EQ(makeCenter()->pendingNotificationRequests(), written) << "the identifiers changed";
    EXPECT_EQ(second->pendingNotificationRequests(), written);

    // One reminder that says something else is a new set.
    schedule(*second, {"Fri", "Sat, rain"});
    // Changing one body replaces the file, and every identifier is new: even the unchanged "Fri"
    // gets one that differs from before.
    EXPECT_NE(inode(path()), store);
    const QList<NotificationRequest> changed = makeCenter()->pendingNotificationRequests();
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[1].body, "Sat, rain");
    EXPECT_NE(changed[0].identifier, written[0].identifier);
    EXPECT_NE(changed[0].identifier, changed[1].identifier);

    // Fewer reminders, or the same ones with one more, are written too.
    for (const QStringList& bodies : {QStringList{"Fri"}, QStringList{"Fri", "Sat, rain", "Sun"}}) {
        schedule(*second, bodies);
        QStringList onDisk;
        for (const NotificationRequest& r : makeCenter()->pendingNotificationRequests()) onDisk.append(r.body);
        EXPECT_EQ(onDisk, bodies);
    }
}

// A delivery pass inside a batch reads the file: the cancelling queued before it counts, so a
// cancelled reminder is not shown.
TEST_F(NotificationStoreTest, ADeliveryPassInABatchSeesTheChangesBeforeIt) {
    // "cancelled" is overdue, but the removal queued earlier in the same batch has to count, so
    // the pass finds only "due", and the file ends with nothing pending.
    auto center = makeCenter();
    center->add(reminder("cancelled", now - 5));
    center->performBatch([&] {
        center->removeAllPendingNotificationRequests();
        center->add(reminder("due", now - 1));
        EXPECT_EQ(center->deliverDueRequests(), 1);
    });
    EXPECT_EQ(shown, QStringList{"due"});
    EXPECT_TRUE(makeCenter()->pendingNotificationRequests().isEmpty());
}

// Writes JSON that stops part way, so the file cannot be parsed.
TEST_F(NotificationStoreTest, UnreadableStoreIsSetAsideAndReplaced) {
    QDir().mkpath(dir.filePath("Kestrova"));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"pending\": [ {\"body\": ");
    file.close();

    auto center = makeCenter();
    EXPECT_TRUE(center->pendingNotificationRequests().isEmpty());
    // Building the center sets the damaged file aside under one reminders.json.corrupt-* name and
    // starts from an empty store that add can write again.
    EXPECT_EQ(QDir(dir.filePath("Kestrova")).entryList({"reminders.json.corrupt-*"}, QDir::Files).size(), 1);
    EXPECT_TRUE(center->add(reminder("fresh", now + 5)));
    EXPECT_EQ(makeCenter()->pendingNotificationRequests().size(), 1);
}

// The callback must not run inside requestAuthorization itself; it runs once the event loop turns,
// and it reports the permission as granted.
TEST_F(NotificationStoreTest, PermissionIsGrantedLaterOnTheMainThread) {
    auto center = makeCenter();
    bool called = false, granted = false;
    center->requestAuthorization(UserNotificationCenter::Alert | UserNotificationCenter::Sound,
                                 [&](bool ok, const QString&) {
                                     called = true;
                                     granted = ok;
                                 });
    EXPECT_FALSE(called);
    QTRY_VERIFY_WITH_TIMEOUT(called, kestrova::testing::waitCap);
    EXPECT_TRUE(granted);
}

TEST_F(NotificationStoreTest, LegacyCallsScheduleListAndCancel) {
    auto center = makeCenter();
    // The static LocalNotifications calls act on the current center, so it is set first and
    // cleared at the end.
    UserNotificationCenter::setCurrentForTesting(center.get());
    LocalNotification n;
    n.alertBody = "no date";
    // A notification without a fire date is refused.
    EXPECT_FALSE(LocalNotifications::scheduleLocalNotification(n));
    n.fireDate = now + 100;
    n.alertBody = "Sun: clear sky, Max 20°, Min 10°";
    n.alertAction = "Show";
    n.soundName = LocalNotificationDefaultSoundName;
    n.applicationIconBadgeNumber = 1;
    n.timeZone = "UTC";
    EXPECT_TRUE(LocalNotifications::scheduleLocalNotification(n));

    const QList<LocalNotification> listed = LocalNotifications::scheduledLocalNotifications();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].alertBody, n.alertBody);
    EXPECT_EQ(listed[0].fireDate, n.fireDate);
    EXPECT_EQ(listed[0].applicationIconBadgeNumber, 1);

    LocalNotifications::cancelAllLocalNotifications();
    EXPECT_TRUE(LocalNotifications::scheduledLocalNotifications().isEmpty());
    UserNotificationCenter::setCurrentForTesting(nullptr);
}

}  // namespace

// Another copy holding the store's lock (here a live child process) neither stops the window
// nor costs a reminder: the launch's work returns at once, reads show the changes, and they
// are written from the event loop once the lock is free.
TEST_F(NotificationStoreTest, AStoreLockedByAnotherProcessNeitherStopsTheWindowNorLosesReminders) {
    // The store is written before the child takes the lock; mkpath makes sure the directory for
    // the lock file exists before the child tries it.
    auto center = makeCenter();
    ASSERT_TRUE(center->add(reminder("from the last run", now + 10)));
    QDir().mkpath(dir.filePath("Kestrova"));
    LockHolder other(path() + ".lock");
    ASSERT_TRUE(other.holds());

    QElapsedTimer clock;
    clock.start();
    UserNotificationCenter::setCurrentForTesting(center.get());
    UserNotificationCenter::hold();
    UserNotificationCenter::whenReleased([&] { center->startDelivery(); });
    UserNotificationCenter::whenReleased([&] {
        center->performBatch([&] {
            center->removeAllDeliveredNotifications();
            center->removeAllPendingNotificationRequests();
            EXPECT_TRUE(center->add(reminder("Tue: clear sky", now + 86400)));
            EXPECT_TRUE(center->add(reminder("Wed: light rain", now + 2 * 86400)));
        });
    });
    UserNotificationCenter::release();
    // An add made after release, while the lock is still held elsewhere, succeeds at once as well.
    EXPECT_TRUE(center->add(reminder("Thu: haze", now + 3 * 86400)));
    // Reads come from the center's in-memory state: all three new reminders are there while the
    // file still holds only the old one.
    const QList<NotificationRequest> shownNow = center->pendingNotificationRequests();
    UserNotificationCenter::setCurrentForTesting(nullptr);
    // Each wait for the lock took two seconds, and there were six of them.
    EXPECT_LT(clock.elapsed(), 1000) << "the window waited for the lock";

    const auto bodies = [](const QList<NotificationRequest>& list) {
        QStringList out;
        for (const NotificationRequest& r : list) out.append(r.body);
        return out;
    };
    const QStringList expected{"Tue: clear sky", "Wed: light rain", "Thu: haze"};
    EXPECT_EQ(bodies(shownNow), expected);
    EXPECT_EQ(bodies(makeCenter()->pendingNotificationRequests()), QStringList{"from the last run"});
    // The event loop goes on meanwhile.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    EXPECT_TRUE(waitUntil([&] { return ticks >= 5; }));
    EXPECT_EQ(bodies(makeCenter()->pendingNotificationRequests()), QStringList{"from the last run"});

    other.letGo();
    // Once the child releases the lock, the queued changes must reach the file by themselves,
    // without another call from the test.
    EXPECT_TRUE(waitUntil([&] { return bodies(makeCenter()->pendingNotificationRequests()) == expected; }));
    EXPECT_EQ(bodies(center->pendingNotificationRequests()), expected);
}

TEST_F(NotificationStoreTest, AStoreHeldByAnotherCopyDelaysDeliveryWithoutLosingTheReminder) {
    auto center = makeCenter();
    ASSERT_TRUE(center->add(reminder("due", now)));

    // This process takes the lock itself, and tryLock(0) succeeds because the center is not
    // holding it between calls.
    QLockFile other(path() + ".lock");
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_EQ(center->deliverDueRequests(), 0);
    // The next attempt waits instead of spinning on the lock with the window blocked.
    EXPECT_GT(center->millisecondsToNextDelivery(), 10000);
    EXPECT_TRUE(shown.isEmpty());

    other.unlock();
    // Once the lock is free again, a direct call delivers the reminder that was kept back.
    EXPECT_EQ(center->deliverDueRequests(), 1);
    EXPECT_EQ(shown, QStringList{"due"});
}

// Launches clear and schedule the same reminders again and again: the file is rewritten only
// when what it holds changes.
TEST_F(NotificationStoreTest, ChangesThatLeaveTheStoreAsItWasWriteNothing) {
    auto center = makeCenter();
    // Clearing an empty store must not create the file.
    center->removeAllPendingNotificationRequests();
    EXPECT_FALSE(QFile::exists(path()));

    NotificationRequest tomorrow = reminder("tomorrow", now + 100);
    // A fixed identifier makes the re-added request identical to the stored one, so removing it
    // and adding it again inside a batch leaves the content as it was.
    tomorrow.identifier = "tomorrow";
    center->add(tomorrow);
    ASSERT_TRUE(QFile::exists(path()));
    const auto inode = [this] {
        struct stat st {};
        return ::stat(QFile::encodeName(path()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t written = inode();
    center->performBatch([&] {
        center->removeAllPendingNotificationRequests();
        center->add(tomorrow);
    });
    // Nothing has been delivered, so this removal changes nothing either, and the inode must stay
    // the same.
    center->removeAllDeliveredNotifications();
    EXPECT_EQ(inode(), written);

    center->performBatch([&] {
        center->removeAllPendingNotificationRequests();
        center->add(reminder("the day after", now + 200));
    });
    EXPECT_NE(inode(), written);
    const QList<NotificationRequest> after = makeCenter()->pendingNotificationRequests();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0].body, "the day after");
}
