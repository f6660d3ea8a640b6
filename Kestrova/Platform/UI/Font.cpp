#include "Platform/UI/Font.h"
#include "Platform/UI/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace kestrova {

QFont systemFont(qreal size, QFont::Weight weight) {
    QFont f = QGuiApplication::font();
    // Pictographs (the globe) come from the named symbol face, not from a search through every
    // fallback face of the system, which fontconfig would repeat for each new size.
    QStringList families = f.families();
    if (families.isEmpty()) families << f.family();
    bool added = false;
    for (const QString& symbols : symbolFamilies())
        if (!families.contains(symbols, Qt::CaseInsensitive)) {
            families << symbols;
            added = true;
        }
    if (added) f.setFamilies(families);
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
