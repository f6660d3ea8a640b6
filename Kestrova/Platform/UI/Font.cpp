#include "Platform/UI/Font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include "Platform/UI/Fonts.h"

namespace kestrova {

namespace {

// The application font's family list with the symbol face after the face the system picks
// for it. The list starts with that face by its own name: a generic name such as "Sans
// Serif" is no family of the font database, and a list holding it would be drawn with the
// first real family on it, the symbol face.
QStringList systemFamiliesWithSymbols(const QFont& font) {
    static QString forFamilies;
    static QStringList families;
    const QString key = font.families().join(QLatin1Char('\n')) + QLatin1Char('\t') + font.family();
    if (key == forFamilies) return families;
    forFamilies = key;
    families = QStringList{QFontInfo(font).family()};
    for (const QString& symbols : symbolFamilies())
        if (!families.contains(symbols, Qt::CaseInsensitive)) families << symbols;
    return families;
}

}  // namespace

QFont systemFont(qreal size, QFont::Weight weight) {
    QFont f = QGuiApplication::font();
    // Pictographs (the globe) come from the named symbol face, not from a search through every
    // fallback face of the system, which fontconfig would repeat for each new size.
    if (!symbolFamilies().isEmpty()) f.setFamilies(systemFamiliesWithSymbols(f));
    f.setPointSizeF(size > 0 ? size : 17);
    f.setWeight(weight);
    return f;
}

QFont boldSystemFont(qreal size) { return systemFont(size, QFont::Bold); }

std::optional<QFont> fontNamed(const QString& name, qreal size) {
    if (name.isEmpty()) return std::nullopt;
    // The whole family list, the face itself first: a name that stands for several faces (the
    // interface font: Arabic, then Latin) resolves each character from the list directly,
    // and the text engine never asks the system for a fallback face while laying out.
    QStringList families;
    if (QFontDatabase::hasFamily(name)) families << name;
    for (const QString& sub : QFont::substitutes(name))
        if (!families.contains(sub, Qt::CaseInsensitive) && QFontDatabase::hasFamily(sub)) families << sub;
    if (families.isEmpty()) return std::nullopt;
    const QString family = families.first();
    QFont f(family);
    // The name asked for stays on the list, last, where it costs no look-up.
    f.setFamilies(families.contains(name, Qt::CaseInsensitive) ? families : families + QStringList{name});
    f.setPointSizeF(size > 0 ? size : 17);
    const QStringList styles = QFontDatabase::styles(family);
    if (name.contains(QLatin1String("Bold"), Qt::CaseInsensitive) ||
        (styles.size() == 1 && styles.front().contains(QLatin1String("Bold"))))
        f.setWeight(QFont::Bold);
    return f;
}

qreal fontPointSize(const QFont& font) {
    if (font.pointSizeF() > 0) return font.pointSizeF();
    // A pixel size: points at the screen's logical resolution.
    const qreal dpi =
        qGuiApp && qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->logicalDotsPerInch() : 96;
    return font.pixelSize() * 72.0 / dpi;
}

}  // namespace kestrova
