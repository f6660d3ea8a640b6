#pragma once

// Property lists a damaged or hostile settings file may hold, made when a test runs (some are
// hundreds of kilobytes), and the odd things that may stand where a settings file should be.
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace kestrova::testing {

// A reference or an offset of a binary list: 4 bytes, big-endian.
inline QByteArray ref4(quint64 value) {
    QByteArray out;
    for (int shift = 24; shift >= 0; shift -= 8) out.append(char((value >> shift) & 0xFF));
    return out;
}

// A binary list laid out from its objects, each already encoded with 4-byte references; the
// first object is the root.
inline QByteArray binaryList(const QList<QByteArray>& objects) {
    QByteArray out("bplist00");
    QByteArray table;
    for (const QByteArray& object : objects) {
        table += ref4(quint64(out.size()));
        out += object;
    }
    const quint64 tableAt = quint64(out.size());
    out += table;
    out += QByteArray(6, '\0') + char(4) + char(4);
    out += QByteArray(4, '\0') + ref4(quint64(objects.size()));  // objects
    out += QByteArray(8, '\0');                                  // the root is object 0
    out += QByteArray(4, '\0') + ref4(tableAt);
    return out;
}

// {"a": [[[...[1]...]]]} with the given number of arrays, in XML.
inline QByteArray nestedXml(int arrays) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>a</key>" +
           QByteArray("<array>").repeated(arrays) + "<integer>1</integer>" +
           QByteArray("</array>").repeated(arrays) + "</dict></plist>\n";
}

// The same in a binary list: object 0 the root, 1 its key, 2... the arrays, each holding the next.
inline QByteArray nestedBinary(int arrays) {
    QList<QByteArray> objects{"\xD1" + ref4(1) + ref4(2),
                              "\x51"
                              "a"};
    for (int i = 0; i < arrays; ++i) objects.append("\xA1" + ref4(quint64(i) + 3));
    objects.append(QByteArray("\x10\x01", 2));
    return binaryList(objects);
}

// Arrays whose tags each hold "</array>" inside a quoted attribute: the property-list library
// skips quoted parts of a tag, so it nests them as deep as plain arrays, and a reader that
// took the quoted "</array>" for a closing tag would see no nesting at all.
inline QByteArray quotedNestingXml(int arrays) {
    return "<plist version=\"1.0\"><dict><key>a</key>" +
           QByteArray("<array a=\"></array>\">").repeated(arrays) + "<integer>1</integer>" +
           QByteArray("</array>").repeated(arrays) + "</dict></plist>\n";
}

// {"a": x} where x is an array holding itself.
inline QByteArray cyclicBinary() {
    return binaryList({"\xD1" + ref4(1) + ref4(2),
                       "\x51"
                       "a",
                       "\xA1" + ref4(2)});
}

// {"a": x} where each of the given number of arrays holds the next one twice: 2^levels uses of
// the last object from a list of a few hundred bytes.
inline QByteArray doublingBinary(int levels) {
    QList<QByteArray> objects{"\xD1" + ref4(1) + ref4(2),
                              "\x51"
                              "a"};
    for (int i = 0; i < levels; ++i) objects.append("\xA2" + ref4(quint64(i) + 3) + ref4(quint64(i) + 3));
    objects.append(QByteArray("\x10\x01", 2));
    return binaryList(objects);
}

// An XML dictionary of the given number of keys.
inline QByteArray xmlDictionary(int keys) {
    QByteArray out = "<plist version=\"1.0\"><dict>";
    for (int i = 0; i < keys; ++i)
        out += "<key>k" + QByteArray::number(i) + "</key><integer>" + QByteArray::number(i) + "</integer>";
    return out + "</dict></plist>\n";
}

// What stands at a path, without following a symbolic link: 'l' link, 'p' FIFO, 'f' regular
// file, 'c' character device, '-' nothing, '?' anything else.
inline char nodeKind(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return '-';
    if (S_ISLNK(info.st_mode)) return 'l';
    if (S_ISFIFO(info.st_mode)) return 'p';
    if (S_ISREG(info.st_mode)) return 'f';
    if (S_ISCHR(info.st_mode)) return 'c';
    return '?';
}

inline bool makeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }
inline bool makeSymlink(const QString& target, const QString& path) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

}  // namespace kestrova::testing
