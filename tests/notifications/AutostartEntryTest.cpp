// The autostart entry of the reminder agent: written with the first pending reminder,
// removed with the last, a turned-off one left alone, and a program path that cannot
// change what the entry runs.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FullDisk.h"
#include "Platform/Notifications/AutostartEntry.h"
#include "Platform/Notifications/DesktopNotifier.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "WarningCapture.h"

using namespace kestrova;

namespace {

// Returns the text after "Exec=" from the first line of the generated entry that starts with it.
// It returns an empty string when no line does, including when the contents are empty.
QString execLine(const QString& program) {
    for (const QString& line : AutostartEntry::contents(program).split('\n'))
        if (line.startsWith("Exec=")) return line.mid(5);
    return {};
}

TEST(AutostartEntry, TheProgramIsOneQuotedArgumentWhateverItsPath) {
    // The path is wrapped in double quotes and % is doubled. Each $, backtick, double quote and
    // backslash gets a backslash, and the backslashes are then written doubled, so one backslash
    // in the path appears as four.
    const struct {
        QString program, exec;
    } cases[] = {
        {"/usr/bin/Kestrova", R"("/usr/bin/Kestrova" --reminder-agent)"},
        {"/home/a b/Kestrova", R"("/home/a b/Kestrova" --reminder-agent)"},
        {"/opt/100%/Kestrova", R"("/opt/100%%/Kestrova" --reminder-agent)"},
        {"/opt/$HOME/`id`/Kestrova", R"("/opt/\\$HOME/\\`id\\`/Kestrova" --reminder-agent)"},
        {"/opt/a\"b\\c/Kestrova", R"("/opt/a\\"b\\\\c/Kestrova" --reminder-agent)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        EXPECT_EQ(execLine(c.program), c.exec);
    }
    // A line break would add keys of its own to the entry.
    EXPECT_TRUE(AutostartEntry::contents("/opt/x\nExec=rm -rf ~/Kestrova").isEmpty());
    EXPECT_TRUE(AutostartEntry::contents("").isEmpty());
}

// An entry to be rewritten for a new program path on a disk that takes no more: the write
// fails and says so, and the old entry stays whole (an empty one would start nothing).
class AutostartEntryOnAFullDisk : public ::testing::Test {
protected:
    // The Exec line names another program path, so a sync for /usr/bin/Kestrova has to rewrite the
    // entry.
    static constexpr char oldEntry[] =
        "[Desktop Entry]\nType=Application\nExec=\"/old/place/Kestrova\" --reminder-agent\n";
    static void writeOldEntry(const QString& path) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // sizeof counts the array's trailing NUL, so one less is the number of bytes written.
        ASSERT_EQ(f.write(oldEntry), qint64(sizeof oldEntry - 1));
    }
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        // A missing or unreadable file reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(AutostartEntryOnAFullDisk, AFullTmpfsKeepsTheOldEntry) {
    kestrova::testing::TinyFilesystem disk;
    // Mounting may need rights the environment lacks, so the test skips instead of failing.
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.refusal().toStdString();
    const QString path = disk.filePath("autostart/org.kestrova.weather-reminders.desktop");
    writeOldEntry(path);
    // The disk is filled only after the old entry is in place.
    ASSERT_TRUE(disk.fill());
    bool written = true;
    QStringList warnings;
    {
        // Warnings are collected only while capture lives, and messages filters them by logging
        // category.
        const kestrova::testing::WarningCapture capture;
        written = AutostartEntry(path, "/usr/bin/Kestrova").sync(true);
        warnings = capture.messages("kestrova.notifications");
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(path), QByteArray(oldEntry));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().startsWith("reminders: cannot write the autostart entry"));
    // Only the entry is left, hidden files included, so the failed write leaves no temporary file
    // behind.
    EXPECT_EQ(QDir(disk.filePath("autostart")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"org.kestrova.weather-reminders.desktop"});
    disk.release();
    // Once the space is freed, the same sync succeeds and the entry names the new path.
    EXPECT_TRUE(AutostartEntry(path, "/usr/bin/Kestrova").sync(true));
    EXPECT_TRUE(readAll(path).contains("\"/usr/bin/Kestrova\""));
}

// The same without a filesystem of its own: the kernel cuts the write of the new file short.
TEST_F(AutostartEntryOnAFullDisk, AShortWriteKeepsTheOldEntry) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("autostart/org.kestrova.weather-reminders.desktop");
    writeOldEntry(path);
    bool written = true;
    {
        // Files are capped at 100 bytes for this scope only; the limit is lifted before the checks
        // below.
        const kestrova::testing::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.isActive());
        written = AutostartEntry(path, "/usr/bin/Kestrova").sync(true);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(path), QByteArray(oldEntry));
    EXPECT_EQ(QDir(dir.filePath("autostart")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"org.kestrova.weather-reminders.desktop"});
}

class RecordingNotifier : public DesktopNotifier {
public:
    // notify reports success without sending anything, so due reminders count as delivered without
    // a bus.
    RecordingNotifier() : DesktopNotifier(QDBusConnection(QString())) {}
    bool notify(const NotificationRequest&) override { return true; }
};

// Only body and fireDate are set; every other field keeps its default.
NotificationRequest reminder(const QString& body, double fireDate) {
    NotificationRequest r;
    r.body = body;
    r.fireDate = fireDate;
    return r;
}

class AutostartEntryFollowsTheReminders : public ::testing::Test {
protected:
    // The clock lambda returns the fixture's now, so a test moves time by changing now. The entry
    // sits under the temporary directory and names /usr/bin/Kestrova.
    std::unique_ptr<UserNotificationCenter> makeCenter() {
        auto center = std::make_unique<UserNotificationCenter>(
            dir.filePath("reminders.json"), [this] { return now; }, std::make_unique<RecordingNotifier>());
        center->setAutostartEntry(AutostartEntry(entryPath(), "/usr/bin/Kestrova"));
        return center;
    }
    QString entryPath() const { return dir.filePath("autostart/com.kestrova.weather-reminders.desktop"); }
    QByteArray entryText() const {
        QFile f(entryPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    // In seconds; each reminder is added relative to it.
    double now = 1'800'000'000;
};

TEST_F(AutostartEntryFollowsTheReminders, AppearsWithTheFirstPendingReminderAndGoesWithTheLast) {
    auto center = makeCenter();
    EXPECT_FALSE(QFile::exists(entryPath()));
    ASSERT_TRUE(center->add(reminder("first", now + 60)));
    ASSERT_TRUE(QFile::exists(entryPath()));
    EXPECT_TRUE(entryText().contains("Exec=\"/usr/bin/Kestrova\" --reminder-agent\n"));
    EXPECT_TRUE(entryText().startsWith("[Desktop Entry]\nType=Application\n"));
    ASSERT_TRUE(center->add(reminder("second", now + 120)));

    now += 60;
    // The first reminder is due at the new now. The entry stays because the second is still
    // pending.
    EXPECT_EQ(center->deliverDueRequests(), 1);
    EXPECT_TRUE(QFile::exists(entryPath())) << "one is still pending";
    now += 60;
    EXPECT_EQ(center->deliverDueRequests(), 1);
    EXPECT_FALSE(QFile::exists(entryPath()));

    // Replacing the whole set in one batch: the entry follows the end state.
    center->performBatch([&] {
        // Inside a batch the entry follows only the end state: an add followed by a remove-all
        // leaves no entry.
        center->add(reminder("third", now + 60));
        center->removeAllPendingNotificationRequests();
    });
    EXPECT_FALSE(QFile::exists(entryPath()));
    center->performBatch([&] { center->add(reminder("fourth", now + 60)); });
    EXPECT_TRUE(QFile::exists(entryPath()));
    // Outside a batch, removing all pending requests deletes the entry at once.
    center->removeAllPendingNotificationRequests();
    EXPECT_FALSE(QFile::exists(entryPath()));
}

TEST_F(AutostartEntryFollowsTheReminders, AnEntryTheUserTurnedOffIsLeftAsItIs) {
    for (const QByteArray& off : {QByteArray("Hidden=true"), QByteArray("X-GNOME-Autostart-enabled=false")}) {
        SCOPED_TRACE(off.constData());
        // Each pass rewrites the file, which WriteOnly truncates, and makes a fresh center, so
        // nothing carries over from the previous key.
        QDir().mkpath(dir.filePath("autostart"));
        const QByteArray text =
            "[Desktop Entry]\nType=Application\nExec=\"/usr/bin/Kestrova\" --reminder-agent\n" + off + "\n";
        QFile f(entryPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();

        auto center = makeCenter();
        ASSERT_TRUE(center->add(reminder("one", now + 60)));
        // Neither adding nor removing a reminder changes the file, byte for byte.
        EXPECT_EQ(entryText(), text);
        center->removeAllPendingNotificationRequests();
        EXPECT_EQ(entryText(), text);
        EXPECT_TRUE(AutostartEntry(entryPath(), "/usr/bin/Kestrova").isTurnedOff());
    }
}

// An entry written for another program path is replaced on the first add, and the old path
// disappears.
TEST_F(AutostartEntryFollowsTheReminders, AnEntryOfAnotherProgramPathIsRewritten) {
    QDir().mkpath(dir.filePath("autostart"));
    QFile f(entryPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Desktop Entry]\nType=Application\nExec=\"/old/place/Kestrova\" --reminder-agent\n");
    f.close();
    auto center = makeCenter();
    ASSERT_TRUE(center->add(reminder("one", now + 60)));
    EXPECT_TRUE(entryText().contains("\"/usr/bin/Kestrova\""));
    EXPECT_FALSE(entryText().contains("/old/place"));
}

}  // namespace
