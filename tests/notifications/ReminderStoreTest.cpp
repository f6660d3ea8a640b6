// The reminder store's file under failing disks and damaged contents: a write that cannot
// be finished keeps the previous file and says so; every unreadable file is kept aside
// under a name of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <functional>
#include <future>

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

// What stands in the store's place may be no file at all. Reading never opens a FIFO for
// long (opening one for reading waits for a writer), and what is not a regular file is kept
// aside whole: the FIFO itself, a folder, a link (not what it points to). A link to a store
// is read through.
TEST_F(ReminderStoreFile, WhatIsNoRegularFileIsNeverReadAndIsKeptAside) {
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString store = dir.filePath("store.json");
    {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"pending": [{"identifier": "linked", "body": "Sun: clear sky"}]})");
    }
    const auto anything = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        qsizetype pending;
        bool keptAside;
    } cases[] = {
        {"a FIFO", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }, 0,
         true},
        {"a link to a FIFO", [&](const QString& p) { return QFile::link(fifo, p); }, 0, true},
        {"a folder", [](const QString& p) { return QDir().mkdir(p); }, 0, true},
        {"a link to a device", [](const QString& p) { return QFile::link("/dev/zero", p); }, 0, true},
        {"a link to a store", [&](const QString& p) { return QFile::link(store, p); }, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : QDir(dir.path()).entryList({"reminders.json*"}, anything)) {
            const QFileInfo info(dir.filePath(name));
            if (info.isDir() && !info.isSymLink())
                QDir(info.filePath()).removeRecursively();
            else
                QFile::remove(info.filePath());
        }
        ASSERT_TRUE(c.make(path()));

        // On a worker, so a read that blocks fails the test instead of hanging it: after a
        // while a writer opens the FIFO and lets such a read go.
        std::future<qsizetype> read =
            std::async(std::launch::async, [this] { return ReminderStore(path()).read().pending.size(); });
        const bool prompt = read.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
        if (!prompt) {
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            const int direct = ::open(QFile::encodeName(path()).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            if (direct >= 0) ::close(direct);
        }
        EXPECT_TRUE(prompt) << "the read waited on what is in the store's place";
        EXPECT_EQ(read.get(), c.pending);

        const QStringList aside = QDir(dir.path()).entryList({"reminders.json.corrupt-*"}, anything);
        ASSERT_EQ(aside.size(), c.keptAside ? 1 : 0);
        if (c.keptAside) {
            EXPECT_FALSE(QFileInfo::exists(path()) || QFileInfo(path()).isSymLink());
        }
        // What a link pointed to is left as it was.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_TRUE(readAll(store).contains("linked"));

        // A change after it writes a store that reads back.
        ReminderStore after(path());
        ASSERT_TRUE(
            after.update([](ReminderStore::Contents& c) { c.pending.append(reminder("a", "fresh")); }));
        EXPECT_EQ(after.read().pending.size(), c.pending + 1);
    }
}

// A store has a count and a depth besides its size: a million empty entries (3 MB, under the
// size bound), more values than such entries hold or a nesting no store has are refused
// before the parser builds them, and kept aside; a list longer than the bound keeps its
// newest entries.
TEST_F(ReminderStoreFile, EntriesAndNestingAreBoundedBeforeTheParser) {
    const auto entries = [](int n, const QByteArray& item) {
        QByteArray list;
        list.reserve(n * (item.size() + 1));
        for (int i = 0; i < n; ++i) list += (i ? "," : "") + item;
        return list;
    };
    QByteArray numbered;
    for (int i = 0; i < 1500; ++i)
        numbered += QByteArray(i ? "," : "") + R"({"identifier": ")" + QByteArray::number(i) + "\"}";
    struct Case {
        const char* name;
        QByteArray bytes;
        qsizetype pending;
        bool keptAside;
    } cases[] = {
        {"a million empty entries", R"({"pending": [)" + entries(1'000'000, "{}") + "]}", 0, true},
        {"a million empty lists in an entry",
         R"({"pending": [{"body": )" + entries(1'000'000, "[]").prepend('[') + "]}]}", 0, true},
        {"300 000 members in an entry", R"({"pending": [{)" + entries(300'000, R"("k": 0)") + "}]}", 0, true},
        {"nested deeper than a store",
         R"({"pending": [{"body": )" + QByteArray(20, '[') + QByteArray(20, ']') + "}]}", 0, true},
        {"brackets inside texts count for nothing",
         R"({"pending": [{"body": ")" + QByteArray(100'000, '[') + R"(\" {"}]})", 1, false},
        {"1 500 entries keep the newest 1 000", R"({"pending": [)" + numbered + "]}", 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : keptAside()) QFile::remove(dir.filePath(name));
        writeFile(c.bytes);
        ReminderStore store(path());
        const QList<NotificationRequest> pending = store.read().pending;
        EXPECT_EQ(pending.size(), c.pending);
        ASSERT_EQ(keptAside().size(), c.keptAside ? 1 : 0);
        if (c.keptAside) {
            EXPECT_EQ(readAll(dir.filePath(keptAside().first())), c.bytes);
        }
        if (c.pending == 1000) {
            EXPECT_EQ(pending.first().identifier, "500");
            EXPECT_EQ(pending.last().identifier, "1499");
        }
    }
}

// QLockFile reads the lock file it finds, which for a FIFO waits for a writer for good: what
// is no regular file in the lock's place counts as a held lock.
TEST_F(ReminderStoreFile, AFifoInTheLocksPlaceCountsAsHeld) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path() + ".lock").constData(), 0600), 0);
    std::future<bool> change = std::async(std::launch::async, [this] {
        return ReminderStore(path()).update(
            [](ReminderStore::Contents& c) { c.pending.append(reminder("a", "Sun")); });
    });
    const bool prompt = change.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    if (!prompt) {
        const int writer = ::open(QFile::encodeName(path() + ".lock").constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    ASSERT_TRUE(prompt) << "the lock's FIFO held the thread";
    EXPECT_FALSE(change.get());
    EXPECT_FALSE(QFile::exists(path()));
}

}  // namespace
