#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "Platform/Foundation/RegularFile.h"

namespace kestrova {

// Property-list files (XML or binary, read with libplist, binary ones written here, XML ones
// with libplist) as Qt values: integers as qint64, reals as double, bools, text as QString,
// data as QByteArray, arrays as QVariantList, dictionaries as QVariantMap. Dates and other
// kinds a list may hold are skipped when read.
namespace PropertyList {

// The bounds of a list this reader takes; a list past any of them is refused whole, before
// libplist (whose readers recurse and slow down on long dictionaries) sees it. The stored
// settings need a handful of levels and 8 MiB holds about 130 000 saved cities.
constexpr qint64 maxFileBytes = 8 * 1024 * 1024;
// Levels of arrays and dictionaries inside the root dictionary, also counting each shared
// object of a binary list once per place it is used (so a reference cycle is too deep).
constexpr int maxDepth = 64;
// Values in all, each shared object of a binary list counted once per place it is used.
constexpr qint64 maxValues = 1 << 20;
// Keys of one dictionary of an XML list (libplist reads such a dictionary in quadratic time).
constexpr qint64 maxXmlDictionaryKeys = 16384;

// The root dictionary of an XML or binary property list, or nothing when the bytes are not
// a property list within the bounds above or their root is not a dictionary.
std::optional<QVariantMap> parseDictionary(const QByteArray& bytes);

// A property-list file as read by readDictionaryFile.
struct DictionaryFile {
    RegularFile::Status file = RegularFile::Status::Missing;  // how reading the file went
    // The root dictionary, when the file was read and is a property list within the bounds.
    std::optional<QVariantMap> dictionary;
    // Why there is no dictionary although something is at the path; never its contents.
    QString reason;
    bool missing() const { return file == RegularFile::Status::Missing; }
};
// The one way a stored property-list file is read: a regular file of at most maxFileBytes,
// parsed as above.
DictionaryFile readDictionaryFile(const QString& path);

enum class Format { Xml, Binary };
// The dictionary as a property list. Values of kinds outside the list above are left out.
QByteArray serialize(const QVariantMap& dictionary, Format format = Format::Binary);

// The value in the form a property list keeps (ints of any width as qint64, floats as
// double, QStringList as a list of text, QVariantHash as a dictionary), or nothing when the
// value (or something inside it) has no property-list form.
std::optional<QVariant> normalized(const QVariant& value);

}  // namespace PropertyList
}  // namespace kestrova
