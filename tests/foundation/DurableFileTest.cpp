// The writer of stored files on full disks, short writes and failed syncs: the old file keeps
// its bytes, the write says it failed and why, and no new file is left beside the old one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>

#include "DamagedPropertyLists.h"
#include "FullDisk.h"
#include "Platform/Foundation/DurableFile.h"

using kestrova::DurableFile;
using kestrova::testing::FileSizeLimit;
using kestrova::testing::TinyFilesystem;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A small file stays in QSaveFile's buffer until its last flush; a large one is written at once.
struct Size {
    const char* name;
    qsizetype bytes;
};
const Size sizes[] = {{"small", 280}, {"large", 32 * 1024}};

TEST(DurableFile, MakesTheFolderReplacesTheFileAndKeepsItsPermissions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("Kestrova");
    const QString path = folder + "/defaults.plist";
    QString failure;
    ASSERT_TRUE(DurableFile::replace(path, "first", &failure)) << failure.toStdString();
    EXPECT_EQ(readAll(path), "first");

    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(DurableFile::replace(path, "second", &failure)) << failure.toStdString();
    EXPECT_EQ(readAll(path), "second");
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(filesIn(folder), QStringList{"defaults.plist"});
}

TEST(DurableFile, AFullDiskFailsTheWriteAndKeepsTheOldFile) {
    TinyFilesystem disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.refusal().toStdString();
    const QString folder = disk.filePath("store");
    const QString path = folder + "/data";
    const QByteArray old(200, 'o');
    ASSERT_TRUE(DurableFile::replace(path, old));
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.name);
        ASSERT_TRUE(disk.fill());
        QString failure;
        EXPECT_FALSE(DurableFile::replace(path, QByteArray(size.bytes, 'n'), &failure));
        EXPECT_FALSE(failure.isEmpty());
        EXPECT_EQ(readAll(path), old);
        EXPECT_EQ(filesIn(folder), QStringList{"data"});
        std::printf(
            "full 64 KiB tmpfs, %s write of %lld bytes: replace() %s (%s); file %lld bytes before, %lld "
            "after\n",
            size.name, qlonglong(size.bytes), "false", qPrintable(failure), qlonglong(old.size()),
            qlonglong(QFile(path).size()));

        // With room again the same write goes through.
        disk.release();
        ASSERT_TRUE(DurableFile::replace(path, QByteArray(size.bytes, 'n'), &failure))
            << failure.toStdString();
        EXPECT_EQ(readAll(path), QByteArray(size.bytes, 'n'));
        ASSERT_TRUE(DurableFile::replace(path, old));
    }
}

TEST(DurableFile, AShortWriteFailsTheWriteAndKeepsTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("data");
    const QByteArray old(50, 'o');
    ASSERT_TRUE(DurableFile::replace(path, old));
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.name);
        QString failure;
        bool written = true;
        {
            const FileSizeLimit limit(100);
            ASSERT_TRUE(limit.isActive());
            written = DurableFile::replace(path, QByteArray(size.bytes, 'n'), &failure);
        }
        EXPECT_FALSE(written);
        EXPECT_FALSE(failure.isEmpty());
        EXPECT_EQ(readAll(path), old);
        EXPECT_EQ(filesIn(dir.path()), QStringList{"data"});
    }
}

TEST(DurableFile, AFailedSyncFailsTheWriteAndKeepsTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("data");
    ASSERT_TRUE(DurableFile::replace(path, "old"));
    int syncs = 0;
    DurableFile::setSyncForTesting([&syncs](int fd) {
        ++syncs;
        return fd >= 0 ? EIO : EBADF;
    });
    QString failure;
    const bool written = DurableFile::replace(path, "new", &failure);
    DurableFile::setSyncForTesting({});
    EXPECT_FALSE(written);
    EXPECT_EQ(syncs, 1);
    EXPECT_TRUE(failure.contains("sync")) << failure.toStdString();
    EXPECT_EQ(readAll(path), "old");
    EXPECT_EQ(filesIn(dir.path()), QStringList{"data"});
}

TEST(DurableFile, AFileThatCannotBeOpenedOrAFolderThatCannotBeMadeFailsTheWrite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("data");
    ASSERT_TRUE(DurableFile::replace(path, "old"));
    QString failure;
    EXPECT_FALSE(DurableFile::replace(path, "new", &failure, [](QSaveFile&) { return false; }));
    EXPECT_TRUE(failure.contains("open")) << failure.toStdString();
    EXPECT_EQ(readAll(path), "old");

    // A file stands where the folder would be.
    EXPECT_FALSE(DurableFile::replace(path + "/inner/data", "new", &failure));
    EXPECT_TRUE(failure.contains("folder")) << failure.toStdString();
    EXPECT_EQ(readAll(path), "old");
}

}  // namespace

// QSaveFile follows a symbolic link and renames its new file over what the link leads to: a
// link to a FIFO or a device must not get that node replaced by a file (as root, a link to
// /dev/zero would have replaced /dev/zero). Neither is a FIFO itself replaced.
TEST(DurableFile, NeverReplacesWhatIsNoRegularFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("fifo");
    const QString link = dir.filePath("store.plist");
    ASSERT_TRUE(kestrova::testing::makeFifo(fifo));
    ASSERT_TRUE(kestrova::testing::makeSymlink(fifo, link));
    for (const QString& path : {link, fifo}) {
        QString failure;
        EXPECT_FALSE(DurableFile::replace(path, "new contents", &failure)) << path.toStdString();
        EXPECT_EQ(failure, "not a regular file");
    }
    EXPECT_EQ(kestrova::testing::nodeKind(fifo), 'p');
    EXPECT_EQ(kestrova::testing::nodeKind(link), 'l');
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"fifo", "store.plist"}));  // no new file beside them
}
