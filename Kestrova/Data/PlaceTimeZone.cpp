/*
 * Turns what the prayer and weather answers say about a place's zone into one zone identifier.
 * knownZoneName accepts a name only if it passes a length and character check and ICU gives it
 * back unchanged. fixedOffsetZone writes an offset as a GMT identifier. resolve tries the name
 * first and falls back to the offset, and zoneOrDevice turns the result into a TimeZone.
 */
#include "Data/PlaceTimeZone.h"

#include <cstdlib>

namespace kestrova::PlaceTimeZone {

namespace {

constexpr qsizetype longestZoneName = 64;
constexpr qint64 largestOffset = 18 * 3600;

bool isZoneNameCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'/' ||
           u == u'_' || u == u'-' || u == u'+';
}

}  // namespace

std::optional<QString> knownZoneName(const QString& name) {
    if (name.isEmpty() || name.size() > longestZoneName) return std::nullopt;
    for (const QChar c : name)
        if (!isZoneNameCharacter(c)) return std::nullopt;
    // ICU answers an unknown name with GMT.
    if (TimeZone::named(name).identifier() != name) return std::nullopt;
    return name;
}

std::optional<QString> fixedOffsetZone(qint64 secondsFromGMT) {
    // Both bounds are inclusive, so an offset of plus or minus 64800 seconds is still written.
    if (secondsFromGMT < -largestOffset || secondsFromGMT > largestOffset) return std::nullopt;
    const qint64 magnitude = std::llabs(secondsFromGMT);
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString id = QStringLiteral("GMT") + (secondsFromGMT < 0 ? u'-' : u'+') + two(magnitude / 3600) + u':' +
                 two(magnitude / 60 % 60);
    // Seconds appear only when the offset has them: 3725 gives "GMT+01:02:05", while -19800 gives
    // "GMT-05:30".
    if (magnitude % 60 != 0) id += u':' + two(magnitude % 60);
    return id;
}

std::optional<QString> resolve(const std::optional<QString>& prayerZoneName,
                               std::optional<qint64> weatherOffset) {
    if (prayerZoneName)
        if (const std::optional<QString> known = knownZoneName(*prayerZoneName)) return known;
    if (weatherOffset) return fixedOffsetZone(*weatherOffset);
    return std::nullopt;
}

TimeZone zoneOrDevice(const std::optional<QString>& identifier) {
    return identifier ? TimeZone::named(*identifier) : TimeZone::current();
}

}  // namespace kestrova::PlaceTimeZone
