#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QSaveFile;

namespace kestrova {

// The one way stored data reaches the disk. The bytes go to a new file beside the old one;
// every write, the flush and the sync to disk are checked, and only when all of them worked
// is the new file renamed over the old one (and the rename synced). Any failure (a full disk,
// a short write, a folder that cannot be written) leaves the old file exactly as it was and
// no new file behind. QSaveFile alone is not enough: with Qt 6.4 its commit() reports success
// when its own last flush fails, and renames a short file over a good one.
class DurableFile {
public:
    DurableFile() = delete;

    // Replaces the file's contents with the bytes, making its folder when missing. True once
    // they are on disk; false otherwise, with what failed (the step and the system's reason,
    // never the bytes) in *failure when given. The caller logs it under its own category.
    // open: how the new file is opened (by default QSaveFile::open for writing); tests put a
    // failing one in its place.
    static bool replace(const QString& path, const QByteArray& bytes, QString* failure = nullptr,
                        const std::function<bool(QSaveFile&)>& open = {});

    // Tests: replaces the sync of the new file's descriptor (fsync) with a function giving
    // the errno to fail with, or 0 to go on; an empty function restores fsync. A failing sync
    // cannot be provoked on a real disk on demand.
    static void setSyncForTesting(std::function<int(int fd)> sync);
};

}  // namespace kestrova
