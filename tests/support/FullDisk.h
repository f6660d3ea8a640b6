#pragma once

// Full disks for the tests of stored files, both real: a tiny tmpfs filled to the brim where
// the test may mount one (root, as CI runs), and a file-size limit of the process, under which
// the kernel cuts every write past the limit short just as a full disk does (for anyone).
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace kestrova::testing {

// A tmpfs of the size mounted on a temporary folder while it lives.
class TinyFilesystem {
public:
    explicit TinyFilesystem(int kibibytes = 64) {
        if (!dir.isValid()) return;
        const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k";
        mountError = ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs",
                             MS_NOSUID | MS_NODEV, options.constData()) == 0
                         ? 0
                         : errno;
        isMounted = mountError == 0;
    }
    ~TinyFilesystem() {
        if (isMounted) ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    TinyFilesystem(const TinyFilesystem&) = delete;
    TinyFilesystem& operator=(const TinyFilesystem&) = delete;

    bool mounted() const { return isMounted; }
    // Why mounting was refused, for the skip message.
    QString refusal() const { return QString::fromLocal8Bit(std::strerror(mountError)); }
    QString path() const { return dir.path(); }
    QString filePath(const QString& name) const { return dir.filePath(name); }

    // Writes a filler file at the top of the filesystem until it takes no more; true when
    // the filesystem ended up refusing with ENOSPC.
    bool fill() {
        const int fd = ::open(QFile::encodeName(fillerPath()).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const QByteArray chunk(4096, 'f');
        int error = 0;
        // Bounded, should the folder not be the tiny filesystem after all.
        for (int chunks = 0; chunks < 65536; ++chunks) {
            const ssize_t n = ::write(fd, chunk.constData(), size_t(chunk.size()));
            if (n < 0) {
                error = errno;
                break;
            }
        }
        ::close(fd);
        return error == ENOSPC;
    }
    // Makes room again.
    void release() { QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return dir.filePath(QStringLiteral(".filler")); }
    QTemporaryDir dir;
    bool isMounted = false;
    int mountError = 0;
};

// While it lives, no file of the process may grow past the limit: writes beyond it are cut
// short or fail with EFBIG (SIGXFSZ is ignored meanwhile). Affects every thread, so keep it
// around the one write under test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        if (getrlimit(RLIMIT_FSIZE, &saved) != 0) return;
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = bytes;
        active = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        if (active) setrlimit(RLIMIT_FSIZE, &saved);
        if (previousHandler != SIG_ERR) std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool isActive() const { return active; }

private:
    rlimit saved{};
    void (*previousHandler)(int) = SIG_ERR;
    bool active = false;
};

}  // namespace kestrova::testing
