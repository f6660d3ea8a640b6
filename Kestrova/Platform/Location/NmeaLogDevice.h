#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>

namespace kestrova {

// An NMEA log as the position source reads it, a piece at a time: at most bytesPerTurn of
// the file are read in one turn of the event loop, and only lines that can be sentences (a
// "$" first, at most longestLine bytes) reach the source. A log of junk (gigabytes of NUL
// bytes) is read through turn by turn while the window goes on answering, and the sentences
// after it still come. An ordinary log is at hand at once: its first piece is read on open.
// Read-only, a regular file only; main thread.
class NmeaLogDevice : public QIODevice {
    Q_OBJECT
public:
    static constexpr qint64 bytesPerTurn = 4 << 20;
    // The source reads at most this much of a line at a time; a longer one is no sentence.
    static constexpr qsizetype longestLine = 1023;
    // The sentences kept ready ahead of the source; more are read when fewer are left.
    static constexpr qsizetype readyAhead = 64 << 10;

    explicit NmeaLogDevice(const QString& path, QObject* parent = nullptr);

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;

    // Bytes of the file gone through so far (holes of a sparse file skipped, not read), and
    // whether it has been read to its end (tests).
    qint64 bytesRead() const { return read; }
    bool fileEnded() const { return ended; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qsizetype readyBytes() const { return ready.size() - readyFrom; }
    // Reads the next piece of the file (one turn's worth at most) into the ready sentences.
    void readPiece();
    void readOnLater();
    void skipHole();
    void takeLines(const char* data, qsizetype size);

    QFile file;
    QByteArray piece;
    QByteArray ready;
    qsizetype readyFrom = 0;
    QByteArray line;
    bool skippingLine = false;  // the line so far is longer than a sentence
    bool ended = false;
    bool readScheduled = false;
    qint64 read = 0;
};

}  // namespace kestrova
