#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace kestrova {

// The application bundle: resources embedded under ":/" and the info dictionary.
// The info dictionary is Resources/Info.plist (shipped without secrets) merged with the
// user's key file "<config folder>/Kestrova/keys.plist" and then with environment
// variables "KESTROVA_<Key>" (for example KESTROVA_WeatherID). Values are never logged.
class Bundle {
public:
    static Bundle& main();
    // Tests: replace the merged info dictionary (nullptr restores the real one on next use).
    static void setInfoDictionaryForTesting(const QVariantMap* info);

    QVariant objectForInfoDictionaryKey(const QString& key) const;
    QString stringForInfoDictionaryKey(const QString& key) const;
    QVariantMap infoDictionary() const;
    QString bundleIdentifier() const;  // "CFBundleIdentifier"
    // The name the application is installed under, fixed by the build: its desktop entry is
    // "<name>.desktop" and its icon "<name>" (the bundle identifier may name another variant).
    static QString installedName();

    // ":/<folder>/<name>.<type>" of a resource found by name and type anywhere in the
    // bundle's folders, or an empty text. A name that already ends in ".<type>" also works.
    QString pathForResource(const QString& name, const QString& type) const;
    // The localized text of the key in the strings table, or value (the key itself when
    // value is empty) when the table has none.
    QString localizedString(const QString& key, const QString& value = QString()) const;
};

}  // namespace kestrova
