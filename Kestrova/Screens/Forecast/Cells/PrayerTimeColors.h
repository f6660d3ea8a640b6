#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "Platform/Foundation/DateTime.h"

namespace kestrova {

// The clock time a prayer item's text stands for: the text split at ":", the hour from the
// first piece and the minute from the last (a text without ":" gives both from the whole
// text). A piece that is no plain decimal integer (an optional sign, digits only) counts
// as 0, so "05:12 EET" reads as 05:00 and "--" as 00:00.
struct PrayerClockTime {
    qint64 hour = 0;
    qint64 minute = 0;
    friend bool operator==(const PrayerClockTime&, const PrayerClockTime&) = default;
};
PrayerClockTime prayerClockTime(const QString& time);

// Whether the prayer of the time text has passed at `now`: strictly later than that clock
// time on the day of `now` in the zone (the next valid time when the zone skips it, the
// first when it repeats). A time the calendar cannot give (hour 25) has not passed.
// The zone defaults to the device's; a place's own zone may be passed instead.
bool prayerTimeHasPassed(const QString& time, Date now, const TimeZone& zone = TimeZone::current());
// The moment that decides it: that clock time on the day of `now` in the zone; nothing when
// the calendar cannot give it.
std::optional<Date> prayerTimeMoment(const QString& time, Date now, const TimeZone& zone);

// The colour of a prayer item's icon, name and time: brown once passed, black before.
QColor prayerItemColor(const QString& time, Date now, const TimeZone& zone = TimeZone::current());

// The item colours (the platform's black and brown).
QColor prayerUpcomingColor();
QColor prayerPassedColor();

}  // namespace kestrova
