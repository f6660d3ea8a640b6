#include "Platform/Foundation/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace kestrova {

namespace {
QString& registeredFamily() {
    static QString family;
    return family;
}
}  // namespace

void registerAppFonts() {
    if (!registeredFamily().isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/NotoKufiArabic-Bold.ttf"));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty()) {
        qWarning("Fonts: the interface font could not be loaded");
        return;
    }
    registeredFamily() = families.first();
    QFont::insertSubstitution(QString::fromLatin1(kAppFontName), registeredFamily());
}

QString appFontFamily() {
    registerAppFonts();
    return registeredFamily();
}

QFont appFont(qreal pointSize) {
    registerAppFonts();
    QFont font(QString::fromLatin1(kAppFontName));
    font.setFamilies({QString::fromLatin1(kAppFontName), registeredFamily()});
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Bold);
    return font;
}

}  // namespace kestrova
