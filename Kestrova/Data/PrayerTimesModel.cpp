#include "Data/PrayerTimesModel.h"

#include <array>

#include "Data/PlaceTimeZone.h"

namespace kestrova {

namespace {

// A signed decimal integer: an optional sign, then ASCII digits only, within 64 bits.
std::optional<qint64> parseDecimal(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i >= text.size()) return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        const qint64 digit = c - u'0';
        // Accumulate towards the sign so that the most negative value still fits.
        if (__builtin_mul_overflow(value, qint64(10), &value)) return std::nullopt;
        if (negative ? __builtin_sub_overflow(value, digit, &value)
                     : __builtin_add_overflow(value, digit, &value))
            return std::nullopt;
    }
    return value;
}

// The date of a clock time of the day on the day that begins at dayStart.
std::optional<Date> dateAt(const Calendar& calendar, const ClockTime& time, Date dayStart) {
    return calendar.dateBySettingTime(int(time.hour), int(time.minute), 0, dayStart,
                                      SkippedTimePolicy::NextValid);
}

std::optional<ClockTime> clockOf(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    return PrayerTimesModel::timeOfDay(*text);
}

}  // namespace

PrayerTimesModel::PrayerTimesModel(const std::optional<JSON>& json) {
    if (!json) return;
    date = PrayerDate{HijriDate((*json)["date"]["hijri"])};
    timings = PrayerTimings((*json)["timings"]);
    if (const std::optional<QString> zone = (*json)["meta"]["timezone"].stringValue())
        timeZone = PlaceTimeZone::knownZoneName(*zone);
}

std::optional<ClockTime> PrayerTimesModel::readClockText(const QString& text) {
    const QList<QStringView> words = QStringView(text).split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return std::nullopt;
    const QList<QStringView> parts = words.first().split(u':', Qt::SkipEmptyParts);
    if (parts.size() != 2) return std::nullopt;
    const std::optional<qint64> hour = parseDecimal(parts[0]);
    const std::optional<qint64> minute = parseDecimal(parts[1]);
    if (!hour || !minute) return std::nullopt;
    return ClockTime{*hour, *minute};
}

std::optional<ClockTime> PrayerTimesModel::timeOfDay(const QString& text) {
    const std::optional<ClockTime> time = readClockText(text);
    // "25:99" is no time the service meant: the lenient calendar would roll it into another
    // hour or day and show a time nobody sent.
    if (!time || time->hour < 0 || time->hour > 23 || time->minute < 0 || time->minute > 59)
        return std::nullopt;
    return time;
}

QString PrayerTimesModel::timeText(Date date, const TimeZone& zone) {
    DateFormatter formatter;
    formatter.setLocaleIdentifier(Locale::withLatinDigits(Locale::currentIdentifier()));
    formatter.setTimeZone(zone);
    formatter.setDateFormat(QStringLiteral("h:mm a"));
    return formatter.string(date);
}

std::optional<std::pair<QString, QString>> PrayerTimesModel::nextPrayer(Date after,
                                                                        const Calendar& calendar) const {
    if (!timings) return std::nullopt;
    // The texts are clock times of the calendar's zone, and so is the time shown.
    const TimeZone zone = calendar.timeZone();
    const Date dayStart = calendar.startOfDay(after);

    // Sunrise and Sunset are not prayers and never count.
    const std::array<std::pair<const char*, const std::optional<QString>*>, 5> prayers{{
        {"Fajr", &timings->Fajr},
        {"Dhuhr", &timings->Dhuhr},
        {"Asr", &timings->Asr},
        {"Maghrib", &timings->Maghrib},
        {"Isha", &timings->Isha},
    }};
    for (const auto& [name, text] : prayers) {
        const std::optional<ClockTime> time = clockOf(*text);
        if (!time) continue;
        const std::optional<Date> at = dateAt(calendar, *time, dayStart);
        if (at && *at > after) return std::pair{QString::fromLatin1(name), timeText(*at, zone)};
    }

    // After the day's last prayer: tomorrow's Fajr, at today's Fajr time; none when today's
    // Fajr is no time of day.
    const std::optional<ClockTime> fajr = clockOf(timings->Fajr);
    if (!fajr) return std::nullopt;
    const Date tomorrow = calendar.dateByAddingDays(1, dayStart);
    const Date fajrDate = dateAt(calendar, *fajr, tomorrow).value_or(tomorrow);
    return std::pair{QStringLiteral("Fajr"), timeText(fajrDate, zone)};
}

}  // namespace kestrova
