#pragma once

#include <QByteArray>
#include <QVariantMap>
#include <optional>

namespace kestrova {

// Property-list files (XML or binary, read and written with libplist) as Qt values: integers as qint64, reals
// as double, bools, text as QString, data as QByteArray, arrays as QVariantList, dictionaries as QVariantMap.
// Dates and other kinds a list may hold are skipped when read.
namespace PropertyList {

// The root dictionary of an XML or binary property list, or nothing when the bytes are not
// a property list or their root is not a dictionary.
std::optional<QVariantMap> parseDictionary(const QByteArray& bytes);

enum class Format { Xml, Binary };
// The dictionary as a property list. Values of kinds outside the list above are left out.
QByteArray serialize(const QVariantMap& dictionary, Format format = Format::Binary);

// The value in the form a property list keeps (ints of any width as qint64, floats as
// double, QStringList as a list of text, QVariantHash as a dictionary), or nothing when the
// value (or something inside it) has no property-list form.
std::optional<QVariant> normalized(const QVariant& value);

}  // namespace PropertyList
}  // namespace kestrova
