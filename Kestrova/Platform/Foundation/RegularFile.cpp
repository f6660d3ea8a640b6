#include "Platform/Foundation/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace kestrova {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

RegularFile::Result outcome(RegularFile::Status status, const QString& reason = {}) {
    return {status, {}, reason};
}

// What a stat of the path says it is, before anything is opened.
RegularFile::Result refusalOf(const struct stat& info, qint64 maxBytes) {
    if (!S_ISREG(info.st_mode))
        return outcome(RegularFile::Status::NotRegular, QStringLiteral("not a regular file"));
    if (info.st_size > maxBytes)
        return outcome(RegularFile::Status::TooLarge,
                       QStringLiteral("%1 bytes, more than %2").arg(qint64(info.st_size)).arg(maxBytes));
    return outcome(RegularFile::Status::Read);
}

RegularFile::Result readResource(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!file.exists()) return outcome(RegularFile::Status::Missing);
    if (!file.open(QIODevice::ReadOnly)) return outcome(RegularFile::Status::Failed, file.errorString());
    if (file.size() > maxBytes) return outcome(RegularFile::Status::TooLarge, QStringLiteral("too large"));
    return {RegularFile::Status::Read, file.read(maxBytes), {}};
}

}  // namespace

RegularFile::Result RegularFile::read(const QString& path, qint64 maxBytes) {
    if (path.startsWith(QLatin1Char(':'))) return readResource(path, maxBytes);
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? outcome(Status::Missing)
                                                   : outcome(Status::Failed, systemReason(errno));
    if (Result refused = refusalOf(info, maxBytes); refused.status != Status::Read) return refused;

    // Without O_NONBLOCK a FIFO put in the file's place since the stat would hold the open until
    // something writes to it.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? outcome(Status::Missing) : outcome(Status::Failed, systemReason(errno));
    Result result;
    if (::fstat(fd, &info) != 0) {
        result = outcome(Status::Failed, systemReason(errno));
    } else if (result = refusalOf(info, maxBytes); result.status == Status::Read) {
        // One byte past the bound tells a file that grew since the fstat from one that did not.
        result.bytes.resize(qsizetype(info.st_size) + 1);
        qsizetype filled = 0;
        while (result.status == Status::Read) {
            if (filled == result.bytes.size()) {
                if (filled > maxBytes) {
                    result = outcome(Status::TooLarge, QStringLiteral("grew past %1 bytes").arg(maxBytes));
                    break;
                }
                result.bytes.resize(std::min<qsizetype>(filled * 2 + 1, qsizetype(maxBytes) + 1));
            }
            const ssize_t got =
                ::read(fd, result.bytes.data() + filled, size_t(result.bytes.size() - filled));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                result = outcome(Status::Failed, systemReason(errno));
            } else if (got == 0) {
                result.bytes.truncate(filled);
                break;
            } else {
                filled += got;
            }
        }
    }
    ::close(fd);
    return result;
}

QString RegularFile::moveAside(const QString& path) {
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);
    // rename(2) and not QFile::rename, which may copy the contents when renaming fails: endless
    // from /dev/zero, waiting for a writer on a FIFO.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0) return {};
    return aside;
}

}  // namespace kestrova
