#pragma once

#include <QString>
#include <optional>
#include <utility>

#include "Data/PrayerDate.h"
#include "Data/PrayerTimings.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/JSON.h"

namespace kestrova {

// A clock time read from a prayer-time text: hour and minute, not range-checked.
struct ClockTime {
    qint64 hour = 0;
    qint64 minute = 0;
    friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

// The "data" member of the prayer-times answer.
struct PrayerTimesModel {
    std::optional<PrayerTimings> timings;
    std::optional<PrayerDate> date;
    // The place's zone as the service names it ("meta"/"timezone", e.g. "Asia/Riyadh"):
    // the zone the clock texts are written in. Absent when missing or not a zone ICU knows.
    std::optional<QString> timeZone;

    PrayerTimesModel() = default;
    // An absent value leaves both absent; a present one gives both records, with absent
    // fields where the members are missing.
    explicit PrayerTimesModel(const std::optional<JSON>& json);

    // The next of Fajr, Dhuhr, Asr, Maghrib and Isha strictly after the moment, read as
    // clock times of the calendar's zone (the place's: a day-saving gap gives the next time
    // that exists, a repeated time its first occurrence), and its time as "h:mm a" text with
    // Latin digits in that same zone; after Isha tomorrow's Fajr (today's Fajr text). Absent
    // without timings or without a usable time: a text that is no time of the day counts as
    // absent, so no time the service did not send is shown. first = the prayer's name (a
    // localized-text key).
    std::optional<std::pair<QString, QString>> nextPrayer(Date after, const Calendar& calendar) const;

    // The hour and minute of a prayer-time text: its first space-separated piece split on
    // ":" (empty pieces dropped) into exactly two signed decimal integers.
    static std::optional<ClockTime> readClockText(const QString& text);
    // The same, only for a time of the day (hour 0 to 23, minute 0 to 59): the times that
    // count as a prayer's time, in the header and in the strip alike.
    static std::optional<ClockTime> timeOfDay(const QString& text);
    // "h:mm a" of the date in the zone (the device's unless given), current locale with
    // Latin digits.
    static QString timeText(Date date, const TimeZone& zone = TimeZone::current());

    friend bool operator==(const PrayerTimesModel&, const PrayerTimesModel&) = default;
};

}  // namespace kestrova
