#include "Platform/Location/NmeaLogDevice.h"

#include <unistd.h>

#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kestrova {

namespace {
constexpr qsizetype pieceSize = 256 << 10;
}  // namespace

NmeaLogDevice::NmeaLogDevice(const QString& path, QObject* parent) : QIODevice(parent), file(path) {}

bool NmeaLogDevice::open(OpenMode mode) {
    if (isOpen() || (mode & WriteOnly) || !(mode & ReadOnly)) return false;
    // A FIFO or a device would never end and could block the read.
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        setErrorString(file.errorString());
        return false;
    }
    if (!QIODevice::open(ReadOnly)) {
        file.close();
        return false;
    }
    piece.resize(pieceSize);
    readPiece();
    return true;
}

void NmeaLogDevice::close() {
    QIODevice::close();
    file.close();
    ready.clear();
    readyFrom = 0;
    line.clear();
    piece.clear();
}

qint64 NmeaLogDevice::bytesAvailable() const { return readyBytes() + QIODevice::bytesAvailable(); }

bool NmeaLogDevice::atEnd() const { return ended && bytesAvailable() == 0; }

qint64 NmeaLogDevice::readData(char* data, qint64 maxSize) {
    const qint64 n = std::min<qint64>(maxSize, readyBytes());
    if (n > 0) {
        std::memcpy(data, ready.constData() + readyFrom, size_t(n));
        readyFrom += qsizetype(n);
    }
    if (readyFrom == ready.size()) {
        ready.clear();
        readyFrom = 0;
    }
    readOnLater();
    if (n == 0 && ended) return -1;
    return n;
}

void NmeaLogDevice::readPiece() {
    readScheduled = false;
    if (ended || !file.isOpen()) return;
    const qsizetype before = readyBytes();
    for (qint64 budget = bytesPerTurn; budget > 0 && readyBytes() < readyAhead;) {
        skipHole();
        const qint64 n = file.read(piece.data(), std::min<qint64>(piece.size(), budget));
        // A read error ends the log as its end does.
        if (n <= 0) {
            ended = true;
            break;
        }
        budget -= n;
        read += n;
        takeLines(piece.constData(), qsizetype(n));
    }
    if (ended) {
        // The last line may lack its newline.
        if (!skippingLine && line.startsWith('$')) ready.append(line).append('\n');
        line.clear();
    }
    if (readyFrom > 0 && readyFrom >= ready.size() / 2) {
        ready.remove(0, readyFrom);
        readyFrom = 0;
    }
    readOnLater();
    if (readyBytes() > before) emit readyRead();
}

void NmeaLogDevice::skipHole() {
    // A hole of a sparse file reads as NUL bytes, which no sentence holds: the line it falls
    // in is no sentence, and the hole need not be read at all.
    const qint64 at = file.pos();
    const off_t data = ::lseek(file.handle(), off_t(at), SEEK_DATA);
    qint64 to = at;
    if (data >= 0)
        to = qint64(data);
    else if (errno == ENXIO)
        to = std::max(at, file.size());  // nothing but a hole from here on
    if (to == at || !file.seek(to)) return;
    read += to - at;
    skippingLine = true;
    line.clear();
}

void NmeaLogDevice::readOnLater() {
    if (ended || readScheduled || !isOpen() || readyBytes() >= readyAhead) return;
    readScheduled = true;
    // The next piece in a later turn, so that the window paints and answers in between.
    QTimer::singleShot(0, this, [this] { readPiece(); });
}

void NmeaLogDevice::takeLines(const char* data, qsizetype size) {
    const char* p = data;
    const char* const end = data + size;
    while (p < end) {
        const auto* newline = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* stop = newline ? newline : end;
        if (!skippingLine) {
            if (line.size() + (stop - p) > longestLine) {
                skippingLine = true;
                line.clear();
            } else {
                line.append(p, stop - p);
            }
        }
        if (!newline) return;
        if (!skippingLine && line.startsWith('$')) ready.append(line).append('\n');
        line.clear();
        skippingLine = false;
        p = newline + 1;
    }
}

}  // namespace kestrova
