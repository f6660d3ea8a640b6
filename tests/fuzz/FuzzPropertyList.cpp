// A settings file of any bytes: the reader never aborts and whatever it accepts survives a
// round trip in both formats; the settings store loads it, reads every key, writes and
// reloads to values of the same kinds.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FuzzChecks.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UserDefaults.h"

namespace kestrova::fuzz {

QString checkPropertyList(const QByteArray& bytes) {
    const std::optional<QVariantMap> parsed = PropertyList::parseDictionary(bytes);
    if (parsed) {
        for (auto format : {PropertyList::Format::Binary, PropertyList::Format::Xml}) {
            const std::optional<QVariantMap> again =
                PropertyList::parseDictionary(PropertyList::serialize(*parsed, format));
            if (!again) return QStringLiteral("a dictionary it read does not read back after writing");
            if (again->keys() != parsed->keys()) return QStringLiteral("the keys changed in a round trip");
        }
    }

    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.plist"));
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QStringLiteral("cannot write the input file");
    }
    QVariantMap seen;
    {
        UserDefaults store(path);
        for (const QString& key : parsed ? parsed->keys() : QStringList()) seen.insert(key, store.object(key));
        // A file it could not read is kept aside and the store starts empty.
        if (!parsed && QFile::exists(path)) return QStringLiteral("an unreadable file was left in place");
        store.setObject(qint64(1), QStringLiteral("openCount"));
        seen.insert(QStringLiteral("openCount"), qint64(1));
        if (!store.synchronize()) return QStringLiteral("the store could not write");
    }
    UserDefaults reloaded(path);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value().isValid() && reloaded.object(it.key()).typeId() != it.value().typeId())
            return QStringLiteral("the key \"%1\" changed its kind across a reload").arg(it.key().left(80));
    return {};
}

}  // namespace kestrova::fuzz
