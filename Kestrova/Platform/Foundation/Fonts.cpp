/*
 * Registers the bundled bold font files with Qt's font database and records the first family name
 * each file adds. It then maps kAppFontName to those families as substitutions. Each getter calls
 * registerAppFonts first, so any of them can trigger registration. appFont builds a bold font that
 * names kAppFontName first, followed by the registered families.
 */
#include "Platform/Foundation/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace kestrova {

namespace {

QStringList& registeredFamilies() {
    static QStringList families;
    return families;
}

const char* const kFontFiles[] = {":/fonts/NotoKufiArabic-Bold.ttf", ":/fonts/NotoSans-Bold.ttf"};

}  // namespace

void registerAppFonts() {
    // Skips when fonts are already registered or no QGuiApplication exists; families are stored
    // only when at least one file loaded, so a total failure is retried on the next call.
    if (!registeredFamilies().isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QStringList families;
    for (const char* file : kFontFiles) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        const QStringList added = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (added.isEmpty()) {
            qWarning().noquote() << "Fonts: could not load" << file;
            continue;
        }
        families.append(added.first());
    }
    if (families.isEmpty()) return;
    registeredFamilies() = families;
    QFont::insertSubstitutions(QString::fromLatin1(kAppFontName), families);
}

QStringList appFontFamilies() {
    registerAppFonts();
    return registeredFamilies();
}

QString appFontFamily() {
    const QStringList families = appFontFamilies();
    return families.isEmpty() ? QString() : families.first();
}

QFont appFont(qreal pointSize) {
    QFont font(QString::fromLatin1(kAppFontName));
    font.setFamilies(QStringList{QString::fromLatin1(kAppFontName)} + appFontFamilies());
    if (pointSize > 0) font.setPointSizeF(pointSize);
    font.setWeight(QFont::Bold);
    return font;
}

}  // namespace kestrova
