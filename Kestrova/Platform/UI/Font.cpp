#include "Platform/UI/Font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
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
    // Resolved at the size most system text of the interface has (a label's own default), so
    // the face loaded to find the family is one that text is drawn with anyway.
    QFont probe(font);
    probe.setPointSizeF(17);
    families = QStringList{QFontInfo(probe).family()};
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

namespace {

// What a font name stands for: its family list and whether its face is bold.
struct NamedFace {
    QStringList families;
    bool bold = false;
};

// Font substitutes come back in lower case. The font cache tells faces apart by the exact
// family names, so a list spelled otherwise than the one appFont() gives would load every
// face at every size a second time.
QString databaseSpelling(const QString& family) {
    for (const QString& known : QFontDatabase::families())
        if (known.compare(family, Qt::CaseInsensitive) == 0) return known;
    return family;
}

std::optional<NamedFace> resolveNamedFace(const QString& name) {
    // The whole family list, the face itself first: a name that stands for several faces (the
    // interface font: Arabic, then Latin) resolves each character from the list directly,
    // and the text engine never asks the system for a fallback face while laying out.
    QStringList families;
    if (QFontDatabase::hasFamily(name)) families << name;
    for (const QString& sub : QFont::substitutes(name))
        if (!families.contains(sub, Qt::CaseInsensitive) && QFontDatabase::hasFamily(sub))
            families << databaseSpelling(sub);
    if (families.isEmpty()) return std::nullopt;
    NamedFace face;
    const QString family = families.first();
    // The name asked for stays on the list, last, where it costs no look-up.
    face.families = families.contains(name, Qt::CaseInsensitive) ? families : families + QStringList{name};
    const QStringList styles = QFontDatabase::styles(family);
    face.bold = name.contains(QLatin1String("Bold"), Qt::CaseInsensitive) ||
                (styles.size() == 1 && styles.front().contains(QLatin1String("Bold")));
    return face;
}

}  // namespace

std::optional<QFont> fontNamed(const QString& name, qreal size) {
    if (name.isEmpty()) return std::nullopt;
    // Each family check asks fontconfig to resolve the name (tens of microseconds), and cells
    // ask for their fonts by name at every configure. The faces only change when our own
    // fonts are registered, so the answers are kept per name until then.
    static QHash<QString, std::optional<NamedFace>> faces;
    static QStringList facesFor;
    const QStringList registered = appFontFamilies();
    if (registered != facesFor) {
        faces.clear();
        facesFor = registered;
    }
    auto it = faces.constFind(name);
    if (it == faces.cend()) it = faces.insert(name, resolveNamedFace(name));
    if (!*it) return std::nullopt;
    QFont f((*it)->families.first());
    f.setFamilies((*it)->families);
    f.setPointSizeF(size > 0 ? size : 17);
    if ((*it)->bold) f.setWeight(QFont::Bold);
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
