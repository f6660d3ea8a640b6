#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QSaveFile;

namespace kestrova {

// The user-defaults store: a dictionary of typed values (qint64 integers, doubles, bools,
// QString text, QByteArray data, QVariantList arrays, QVariantMap dictionaries) kept as a
// property-list file. Integers and reals stay apart, so "read as an integer, anything
// else counts as 0" rules hold. Any thread may read and write; changes are written to the
// file shortly after, at once by synchronize(), when the application quits and by the
// destructor.
// Storing a value equal to the stored one (same kinds throughout) changes nothing and
// writes nothing.
class UserDefaults {
public:
    // The store of this user: "<config folder>/Kestrova/defaults.plist".
    static UserDefaults& standard();
    // Tests: a store on another file; standard() then returns it until reset.
    static void setStandardPathForTesting(const QString& filePath);

    explicit UserDefaults(const QString& filePath);
    ~UserDefaults();  // writes pending changes

    // The stored object, or an invalid QVariant when nothing is stored.
    QVariant object(const QString& key) const;
    // Stores the value (an invalid QVariant removes the key). Ints of any width are kept
    // as qint64, floats as double; other kinds outside the list above are refused.
    void setObject(const QVariant& value, const QString& key);
    void setValue(const QVariant& value, const QString& key) { setObject(value, key); }
    void removeObject(const QString& key);

    // Typed readers: the value only when stored with that kind.
    std::optional<qint64> storedInteger(const QString& key) const;
    // The stored integer, or 0 when absent or not an integer.
    qint64 integer(const QString& key) const { return storedInteger(key).value_or(0); }
    std::optional<QString> string(const QString& key) const;
    std::optional<QVariantList> array(const QString& key) const;
    std::optional<QVariantMap> dictionary(const QString& key) const;

    // Writes pending changes now (atomically, flushed to disk), on any thread and also inside
    // a running event loop: true once they are on disk or when nothing was pending, false when
    // the file could not be written (the old file then stays as it was and the changes stay
    // pending). Plain setters alone are written together a little later.
    bool synchronize();
    // The same write; the quit hook, the debounce timer and the destructor use it.
    bool flush();
    QString filePath() const;

    // Tests: replaces how the new file is opened beside the old one (by default
    // QSaveFile::open for writing), so that a folder that cannot be written can be played
    // also by root. An empty function restores the default.
    void setOpenForWritingForTesting(std::function<bool(QSaveFile&)> open);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kestrova
