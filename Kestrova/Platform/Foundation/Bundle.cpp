#include "Platform/Foundation/Bundle.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <optional>

#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Logging.h"
#include "Platform/Foundation/PropertyList.h"

namespace kestrova {

namespace {

struct InfoState {
    QMutex mutex;
    std::optional<QVariantMap> merged;
    std::optional<QVariantMap> testing;
};

InfoState& infoState() {
    static InfoState state;
    return state;
}

QVariantMap readDictionary(const QString& path, bool required) {
    const PropertyList::DictionaryFile file = PropertyList::readDictionaryFile(path);
    if (file.missing()) {
        if (required) qCWarning(lcPlatform).noquote() << "Bundle: missing" << path;
        return {};
    }
    // Only the file is named: its values may be service keys. The user's own file is left
    // where it is; it is read again, within the same bounds, at the next start.
    if (!file.dictionary) {
        qCWarning(lcPlatform).noquote() << "Bundle: cannot read" << path << "-" << file.reason;
        return {};
    }
    return *file.dictionary;
}

QVariantMap loadInfoDictionary() {
    QVariantMap info = readDictionary(QStringLiteral(":/Info.plist"), true);
    const QString keysPath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/Kestrova/keys.plist");
    const QVariantMap keys = readDictionary(keysPath, false);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) info.insert(it.key(), it.value());
    // The environment wins over both files; an empty variable counts as unset.
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString prefix = QStringLiteral("KESTROVA_");
    for (const QString& name : env.keys()) {
        if (!name.startsWith(prefix) || name.size() == prefix.size()) continue;
        const QString value = env.value(name);
        if (!value.isEmpty()) info.insert(name.mid(prefix.size()), value);
    }
    return info;
}

// The embedded folders, searched in this order before any other.
const char* const kResourceFolders[] = {"", "images", "animations", "layouts", "fonts"};

}  // namespace

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

void Bundle::setInfoDictionaryForTesting(const QVariantMap* info) {
    QMutexLocker lock(&infoState().mutex);
    if (info) {
        infoState().testing = *info;
    } else {
        infoState().testing.reset();
        infoState().merged.reset();
    }
}

QVariantMap Bundle::infoDictionary() const {
    QMutexLocker lock(&infoState().mutex);
    if (infoState().testing) return *infoState().testing;
    if (!infoState().merged) infoState().merged = loadInfoDictionary();
    return *infoState().merged;
}

QVariant Bundle::objectForInfoDictionaryKey(const QString& key) const { return infoDictionary().value(key); }

QString Bundle::stringForInfoDictionaryKey(const QString& key) const {
    const QVariant value = objectForInfoDictionaryKey(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QString Bundle::bundleIdentifier() const {
    return stringForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier"));
}

QString Bundle::installedName() { return QStringLiteral(KESTROVA_APP_ID); }

QString Bundle::pathForResource(const QString& name, const QString& type) const {
    if (name.isEmpty()) return {};
    QString fileName = name;
    if (!type.isEmpty() && !name.endsWith(QLatin1Char('.') + type)) fileName += QLatin1Char('.') + type;
    // Names come from our own code, but keep a lookup inside the bundle's folders.
    if (fileName.contains(QLatin1Char('/')) || fileName.startsWith(QLatin1Char('.'))) return {};
    for (const char* folder : kResourceFolders) {
        const QString folderName = QString::fromLatin1(folder);
        const QString path = folderName.isEmpty() ? QStringLiteral(":/") + fileName
                                                  : QStringLiteral(":/%1/%2").arg(folderName, fileName);
        if (QFileInfo(path).isFile()) return path;
    }
    // Then the bundle's other folders, all the way down; Qt's own resources (":/qt-project.org",
    // several hundred files) are not the bundle's and are not walked.
    const QDir root(QStringLiteral(":/"));
    for (const QString& entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry == QLatin1String("qt-project.org")) continue;
        QDirIterator it(QStringLiteral(":/") + entry, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName() == fileName) return path;
        }
    }
    return {};
}

QString Bundle::localizedString(const QString& key, const QString& value) const {
    if (std::optional<QString> text = Localization::lookup(key)) return *text;
    return value.isEmpty() ? key : value;
}

}  // namespace kestrova
