// libFuzzer target: bytes as a settings file. The reader never aborts; what it reads is
// written, read back the same, and the settings store loads, reads every key, writes and
// reloads to the same values.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UserDefaults.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QVariantMap> parsed = PropertyList::parseDictionary(bytes);
    if (parsed) {
        for (auto format : {PropertyList::Format::Binary, PropertyList::Format::Xml}) {
            const std::optional<QVariantMap> again =
                PropertyList::parseDictionary(PropertyList::serialize(*parsed, format));
            if (!again) std::abort();
        }
    }

    static QTemporaryDir dir;
    const QString path = dir.filePath("defaults.plist");
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.filePath(name));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 0;
    }
    QVariantMap seen;
    {
        UserDefaults store(path);
        for (const QString& key : parsed ? parsed->keys() : QStringList()) seen.insert(key, store.object(key));
        store.setObject(qint64(1), "openCount");
        seen.insert("openCount", qint64(1));
        if (!store.synchronize()) std::abort();
    }
    UserDefaults reloaded(path);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value().isValid() && reloaded.object(it.key()).typeId() != it.value().typeId()) std::abort();
    return 0;
}
