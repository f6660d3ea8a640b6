#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kestrova {

// The interface language and the strings tables ("Localizable", English text as the key).
class Localization {
public:
    // Loads the table of the interface language: the first entry of "AppleLanguages" in the
    // standard defaults, else the system's preferred language, else English. Call again
    // after "AppleLanguages" changes; the new language is then in effect at once.
    static void reload();
    // "en" or "ar".
    static QString languageCode();
    static bool isRightToLeft();
    // The looked-up text, or the key itself when the table has none.
    static QString localized(const QString& key);
    // The table's text for the key, or nothing when the table has none.
    static std::optional<QString> lookup(const QString& key);
    // The interface language that the defaults and the system choose ("en" or "ar").
    static QString preferredLanguageCode();
};

// L("key"): the localized text of the key.
inline QString L(const QString& key) { return Localization::localized(key); }
inline QString L(const char* key) { return Localization::localized(QString::fromUtf8(key)); }

}  // namespace kestrova
