#include "Screens/Forecast/Cells/PrayerTimeColors.h"

#include <QStringList>
#include <limits>

namespace kestrova {

namespace {

// A plain decimal integer with an optional sign; anything else (spaces, letters, nothing,
// a value beyond 64 bits) counts as 0.
qint64 integerOrZero(const QString& piece) {
    qsizetype i = 0;
    bool negative = false;
    if (i < piece.size() && (piece[i] == QLatin1Char('+') || piece[i] == QLatin1Char('-'))) {
        negative = piece[i] == QLatin1Char('-');
        ++i;
    }
    if (i == piece.size()) return 0;
    qint64 value = 0;
    for (; i < piece.size(); ++i) {
        const char16_t c = piece[i].unicode();
        if (c < u'0' || c > u'9') return 0;
        const int digit = c - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// The calendar takes int fields; a value beyond them names no time of day either.
int asField(qint64 value) { return value < 0 || value > std::numeric_limits<int>::max() ? -1 : int(value); }

}  // namespace

PrayerClockTime prayerClockTime(const QString& time) {
    const QStringList pieces = time.split(QLatin1Char(':'));
    return {integerOrZero(pieces.first()), integerOrZero(pieces.last())};
}

std::optional<Date> prayerTimeMoment(const QString& time, Date now, const TimeZone& zone) {
    const PrayerClockTime clock = prayerClockTime(time);
    Calendar calendar = Calendar::current();
    calendar.setTimeZone(zone);
    return calendar.dateBySettingTime(asField(clock.hour), asField(clock.minute), 0, now,
                                      SkippedTimePolicy::NextValid);
}

bool prayerTimeHasPassed(const QString& time, Date now, const TimeZone& zone) {
    const std::optional<Date> target = prayerTimeMoment(time, now, zone);
    // No such time today: the item stays upcoming.
    if (!target) return false;
    return now > *target;
}

QColor prayerUpcomingColor() { return QColor(Qt::black); }

// The platform's brown: red 0.6, green 0.4, blue 0.2.
QColor prayerPassedColor() { return QColor::fromRgbF(0.6f, 0.4f, 0.2f); }

QColor prayerItemColor(const QString& time, Date now, const TimeZone& zone) {
    return prayerTimeHasPassed(time, now, zone) ? prayerPassedColor() : prayerUpcomingColor();
}

}  // namespace kestrova
