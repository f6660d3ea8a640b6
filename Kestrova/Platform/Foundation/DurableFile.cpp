#include "Platform/Foundation/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace kestrova {

namespace {

QMutex& syncMutex() {
    static QMutex mutex;
    return mutex;
}

std::function<int(int)>& syncForTesting() {
    static std::function<int(int)> sync;
    return sync;
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// 0 once the descriptor's data are on disk, else the errno.
int syncDescriptor(int fd) {
    std::function<int(int)> sync;
    {
        QMutexLocker lock(&syncMutex());
        sync = syncForTesting();
    }
    if (sync) return sync(fd);
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Makes the rename durable too, not only the contents. Best effort: some filesystems refuse
// to sync a folder, and the new contents are in place by then either way.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool DurableFile::replace(const QString& path, const QByteArray& bytes, QString* failure,
                          const std::function<bool(QSaveFile&)>& open) {
    const auto fail = [failure](const QString& what) {
        if (failure) *failure = what;
        return false;
    };
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("cannot make the folder"));
    // QSaveFile follows a symbolic link and renames its new file over what the link leads to:
    // over a device or a FIFO it would replace a node of the system (as root, /dev/zero itself).
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return fail(QStringLiteral("not a regular file"));

    // The new file is removed by the QSaveFile's destructor unless it was committed.
    QSaveFile file(path);
    const bool opened = open ? open(file) : file.open(QIODevice::WriteOnly);
    if (!opened) return fail(QStringLiteral("cannot open a new file: ") + file.errorString());

    // The system's reason of a failed step (errno right after it), else Qt's.
    const auto reason = [&file](int error) { return error ? systemReason(error) : file.errorString(); };
    errno = 0;
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        const QString why =
            written < 0 ? reason(errno) : QStringLiteral("%1 of %2 bytes").arg(written).arg(bytes.size());
        file.cancelWriting();
        return fail(QStringLiteral("write failed: ") + why);
    }
    // A small write sits in the file's buffer until here; a full disk shows at this flush.
    errno = 0;
    if (!file.flush()) {
        const QString why = reason(errno);
        file.cancelWriting();
        return fail(QStringLiteral("flush failed: ") + why);
    }
    // commit() syncs too but ignores a failure of it; this sync is the one that counts.
    if (const int error = syncDescriptor(file.handle())) {
        file.cancelWriting();
        return fail(QStringLiteral("sync failed: ") + systemReason(error));
    }
    if (!file.commit()) return fail(QStringLiteral("cannot replace the file: ") + file.errorString());
    syncFolder(folder);
    return true;
}

void DurableFile::setSyncForTesting(std::function<int(int fd)> sync) {
    QMutexLocker lock(&syncMutex());
    syncForTesting() = std::move(sync);
}

}  // namespace kestrova
