// The reminder store's file under failing disks and damaged contents: a write that cannot
// be finished keeps the previous file and says so; every unreadable file is kept aside
// under a name of its own.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>

#include "FullDisk.h"
#include "Platform/Notifications/ReminderStore.h"
#include "WarningCapture.h"

using namespace kestrova;

namespace {

NotificationRequest reminder(const QString& id, const QString& body) {
    NotificationRequest r;
    r.identifier = id;
    r.body = body;
    r.fireDate = 1'700'000'000;
    r.timeZone = "Asia/Riyadh";
    r.action = "Show";
    r.sound = "default";
    r.badge = 1;
    return r;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ReminderStoreFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.filePath("reminders.json"); }
    void writeFile(const QByteArray& bytes) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QStringList keptAside() const {
        return QDir(dir.path()).entryList({"reminders.json.corrupt-*"}, QDir::Files, QDir::Name);
    }
    QTemporaryDir dir;
};

// A file-size limit makes every write past it fail as a full disk does, also for root.
TEST_F(ReminderStoreFile, AWriteThatCannotBeFinishedKeepsTheOldRemindersAndFails) {
    ReminderStore store(path());
    ASSERT_TRUE(store.update([](ReminderStore::Contents& c) {
        c.pending = {reminder("a", "Sun: clear sky, Max 24°, Min 18°"), reminder("b", "Mon: light rain")};
    }));
    const QByteArray before = readAll(path());

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = store.update(
        [](ReminderStore::Contents& c) { c.pending.append(reminder("c", QString(256 * 1024, QChar('x')))); });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(path()), before);
    EXPECT_EQ(store.read().pending.size(), 2);
    EXPECT_TRUE(keptAside().isEmpty());
}

// A real full disk: a tiny tmpfs filled to the brim. The store's lock is taken while there is
// room, so the change gets as far as writing the file.
TEST(ReminderStoreOnAFullDisk, AWriteOnAFullTmpfsKeepsTheOldRemindersAndSaysSo) {
    kestrova::testing::TinyFilesystem disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.refusal().toStdString();
    const QString path = disk.filePath("Kestrova/reminders.json");
    ReminderStore store(path);
    ASSERT_TRUE(
        store.update([](ReminderStore::Contents& c) { c.pending = {reminder("a", "Sun: clear sky")}; }));
    const QByteArray before = readAll(path);

    bool written = true;
    QStringList warnings;
    {
        const ReminderStore::Hold hold(path);
        ASSERT_TRUE(disk.fill());
        const kestrova::testing::WarningCapture capture;
        written = store.update(
            [](ReminderStore::Contents& c) { c.pending.append(reminder("b", "Mon: light rain")); });
        warnings = capture.messages("kestrova.notifications");
    }
    std::printf("full 64 KiB tmpfs: update() %s; reminders.json %lld bytes before, %lld after\n",
                written ? "true" : "false", qlonglong(before.size()), qlonglong(QFile(path).size()));
    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(path), before);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().startsWith("reminders: cannot write")) << warnings.first().toStdString();
    EXPECT_FALSE(warnings.first().contains("light rain"));
    EXPECT_EQ(QDir(disk.filePath("Kestrova")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"reminders.json"});
    disk.release();
    EXPECT_EQ(store.read().pending.size(), 1);
}

TEST_F(ReminderStoreFile, TwoCorruptFilesInARowLeaveTwoKeptCopies) {
    ReminderStore store(path());
    const QByteArray first = "{\"pending\": [ {\"body\": ";
    const QByteArray second = "\x00\x01 not a store";
    writeFile(first);
    EXPECT_TRUE(store.read().pending.isEmpty());
    writeFile(second);
    EXPECT_TRUE(store.read().pending.isEmpty());
    const QStringList aside = keptAside();
    ASSERT_EQ(aside.size(), 2);
    QList<QByteArray> kept{readAll(dir.filePath(aside[0])), readAll(dir.filePath(aside[1]))};
    EXPECT_TRUE(kept.contains(first));
    EXPECT_TRUE(kept.contains(second));
    // A new store starts beside them and leaves them alone.
    EXPECT_TRUE(store.update([](ReminderStore::Contents& c) { c.pending.append(reminder("a", "fresh")); }));
    EXPECT_EQ(store.read().pending.size(), 1);
    EXPECT_EQ(keptAside().size(), 2);
}

TEST_F(ReminderStoreFile, JSONOfAnotherShapeCountsAsUnreadableAndIsKept) {
    const char* shapes[] = {
        R"({"pending": 5})",        R"({"pending": {"identifier": "a"}})",
        R"({"pending": [1, 2]})",   R"({"pending": [], "delivered": "yesterday"})",
        R"([{"identifier": "a"}])", "null",
    };
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        for (const QString& name : keptAside()) QFile::remove(dir.filePath(name));
        writeFile(shape);
        ReminderStore store(path());
        ASSERT_TRUE(store.update([](ReminderStore::Contents& c) { c.pending.append(reminder("a", "new")); }));
        EXPECT_EQ(store.read().pending.size(), 1);
        const QStringList aside = keptAside();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readAll(dir.filePath(aside[0])), QByteArray(shape));
    }
}

TEST_F(ReminderStoreFile, AStoreWithoutListsOrWithEmptyOnesIsReadable) {
    for (const char* shape : {"{}", R"({"pending": [], "delivered": []})"}) {
        SCOPED_TRACE(shape);
        writeFile(shape);
        EXPECT_TRUE(ReminderStore(path()).read().pending.isEmpty());
        EXPECT_TRUE(keptAside().isEmpty());
    }
}

TEST_F(ReminderStoreFile, AHoldKeepsOneLockAcrossTheChangesOfEveryStoreOfTheFile) {
    ReminderStore store(path());
    const auto othersCanLock = [this] { return QLockFile(path() + ".lock").tryLock(0); };
    {
        const ReminderStore::Hold outer(path());
        EXPECT_FALSE(othersCanLock());
        ASSERT_TRUE(store.update([](ReminderStore::Contents& c) { c.pending.append(reminder("a", "first")); }));
        {
            const ReminderStore::Hold inner(path());
            // Another store of the same file on this thread goes on under the same lock.
            ASSERT_TRUE(ReminderStore(path()).update(
                [](ReminderStore::Contents& c) { c.pending.append(reminder("b", "second")); }));
        }
        EXPECT_FALSE(othersCanLock()) << "an inner hold's end let the lock go";
        EXPECT_EQ(store.read().pending.size(), 2);
        // Written as they go, not at the hold's end.
        EXPECT_TRUE(readAll(path()).contains("second"));
    }
    EXPECT_TRUE(othersCanLock());
    // Without a hold each change takes the lock as before.
    ASSERT_TRUE(store.update([](ReminderStore::Contents& c) { c.pending.removeFirst(); }));
    EXPECT_EQ(store.read().pending.size(), 1);
    EXPECT_TRUE(othersCanLock());
}

}  // namespace
