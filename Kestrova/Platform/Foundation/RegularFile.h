#pragma once

#include <QByteArray>
#include <QString>

namespace kestrova {

// Reads a stored file whole, only when it is a regular file (a symbolic link to one is followed)
// of at most a given size. A FIFO, a device, a folder or a socket in its place is never read:
// it is not opened at all when seen first, and when it takes the file's place meanwhile the
// open cannot hang (it does not wait for a writer) and the opened file is checked again.
// Qt resources (":/...") are read from the binary, with the same size bound.
class RegularFile {
public:
    RegularFile() = delete;

    enum class Status {
        Read,        // bytes holds the whole file
        Missing,     // nothing there (also a link that leads nowhere)
        NotRegular,  // something else than a regular file is there
        TooLarge,    // a regular file longer than the bound
        Failed,      // there, but it could not be opened or read (reason says why)
    };
    struct Result {
        Status status = Status::Missing;
        QByteArray bytes;
        QString reason;  // what failed, in words; never the contents
    };

    static Result read(const QString& path, qint64 maxBytes);

    // Moves an unreadable store out of the way under a name of its own ("<path>.corrupt-<UTC
    // time>", numbered when taken), so that it is kept and never written over. The name itself is
    // moved: a symbolic link, not what it leads to; a FIFO or a device stays the same node. The
    // new name, or empty when it could not be moved.
    static QString moveAside(const QString& path);
};

}  // namespace kestrova
