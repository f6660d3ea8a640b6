#include "Platform/UI/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

#include "Platform/Foundation/Logging.h"

namespace kestrova {

namespace {

QStringList& registeredFamilies() {
    static QStringList families;
    return families;
}

const char* const kFontFiles[] = {":/fonts/NotoKufiArabic-Bold.ttf", ":/fonts/NotoSans-Bold.ttf"};

// System faces with the pictographs the interface uses (the globe on the language button).
// Named in the family list so that a pictograph is found at once: otherwise the text engine
// asks fontconfig about every fallback family in turn, for every new font size.
const char* const kSymbolFamilies[] = {"Noto Color Emoji", "Symbola"};

QStringList& symbolFamilyList() {
    static QStringList families;
    return families;
}

// A face's bytes. Stored uncompressed, they are used where they lie in the binary: added by
// file name, the font database would read a copy at start and another for every face it opens.
QByteArray fontData(const QString& path) {
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data())
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

void registerAppFonts() {
    if (!registeredFamilies().isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QStringList families;
    for (const char* file : kFontFiles) {
        const int id = QFontDatabase::addApplicationFontFromData(fontData(QString::fromLatin1(file)));
        const QStringList added = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (added.isEmpty()) {
            qCWarning(lcPlatform).noquote() << "Fonts: could not load" << file;
            continue;
        }
        families.append(added.first());
    }
    if (families.isEmpty()) return;
    registeredFamilies() = families;
    QStringList symbols;
    for (const char* family : kSymbolFamilies)
        if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            symbols.append(QString::fromLatin1(family));
            break;
        }
    symbolFamilyList() = symbols;
    QFont::insertSubstitutions(QString::fromLatin1(kAppFontName), families + symbols);
}

QStringList symbolFamilies() {
    registerAppFonts();
    return symbolFamilyList();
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
    // The faces behind the name, directly: asking for a name no face carries first would make
    // the text engine look for a system fallback before it reaches them.
    const QStringList families = appFontFamilies();
    QFont font(families.isEmpty() ? QString::fromLatin1(kAppFontName) : families.first());
    if (!families.isEmpty())
        font.setFamilies(families + symbolFamilies() + QStringList{QString::fromLatin1(kAppFontName)});
    if (pointSize > 0) font.setPointSizeF(pointSize);
    font.setWeight(QFont::Bold);
    return font;
}

}  // namespace kestrova
