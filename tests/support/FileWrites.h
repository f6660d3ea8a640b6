#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstring>

namespace kestrova::testing {

// What happened to the files of one folder from the watcher's making on, as the kernel saw
// it: a file written (closed after writing, or renamed into place, as an atomic save does)
// and a file removed (deleted, or renamed away). Inode numbers cannot tell this: a removed
// file's number is given to the next new one. The folder must exist.
class FileWrites {
public:
    explicit FileWrites(const QString& folder) {
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd >= 0 && inotify_add_watch(fd, QFile::encodeName(QDir(folder).absolutePath()).constData(),
                                         IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM) < 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~FileWrites() {
        if (fd >= 0) ::close(fd);
    }
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    bool isValid() const { return fd >= 0; }
    int writes(const QString& name) {
        collect();
        return count(written, name);
    }
    int removals(const QString& name) {
        collect();
        return count(removed, name);
    }

private:
    static int count(const QStringList& list, const QString& name) { return int(list.count(name)); }

    // The events queued so far (they are queued when the change is made, so reading later
    // loses none, up to the kernel's queue length, far beyond a test's few).
    void collect() {
        if (fd < 0) return;
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) return;
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
                inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                const char* name = buffer + at + sizeof(inotify_event);
                const QString file =
                    event.len ? QFile::decodeName(QByteArray(name, qstrnlen(name, event.len))) : QString();
                if (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) written.append(file);
                if (event.mask & (IN_DELETE | IN_MOVED_FROM)) removed.append(file);
                at += ssize_t(sizeof(inotify_event)) + event.len;
            }
        }
    }

    int fd = -1;
    QStringList written;
    QStringList removed;
};

}  // namespace kestrova::testing
