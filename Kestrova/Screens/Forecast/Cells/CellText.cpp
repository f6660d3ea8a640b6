/*
 * Wraps text runs in Unicode directional isolates, picks the trailing alignment for the interface
 * direction, caches named images, and strips the direction marks again.
 */
#include "Screens/Forecast/Cells/CellText.h"

#include <QHash>

#include "Platform/Foundation/Localization.h"

namespace kestrova {

namespace {
constexpr char16_t lri = 0x2066;  // LEFT-TO-RIGHT ISOLATE
constexpr char16_t rli = 0x2067;  // RIGHT-TO-LEFT ISOLATE
constexpr char16_t pdi = 0x2069;  // POP DIRECTIONAL ISOLATE
}  // namespace

QString leftToRightRun(const QString& run) {
    // An empty run stays empty rather than becoming a bare isolate pair.
    if (run.isEmpty() || !Localization::isRightToLeft()) return run;
    return QChar(lri) + run + QChar(pdi);
}

// Unlike leftToRightRun, this wraps the run in both interface directions.
QString rightToLeftRun(const QString& run) {
    if (run.isEmpty()) return run;
    return QChar(rli) + run + QChar(pdi);
}

TextAlignment trailingTextAlignment() {
    return Localization::isRightToLeft() ? TextAlignment::Left : TextAlignment::Right;
}

Image sharedNamedImage(const QString& name) {
    static QHash<QString, Image> pictures;  // main thread only, a few dozen names at most
    const auto found = pictures.constFind(name);
    if (found != pictures.constEnd()) return *found;
    const Image image = Image::named(name);
    // Past 256 names the image is still returned but no longer stored, which bounds the cache.
    if (pictures.size() < 256) pictures.insert(name, image);
    return image;
}

QString withoutDirectionMarks(QString text) {
    text.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        // Removes the isolates U+2066 to U+2069, the embeddings and overrides U+202A to U+202E,
        // and the LRM and RLM marks.
        return (u >= 0x2066 && u <= 0x2069) || (u >= 0x202A && u <= 0x202E) || u == 0x200E || u == 0x200F;
    });
    return text;
}

}  // namespace kestrova
