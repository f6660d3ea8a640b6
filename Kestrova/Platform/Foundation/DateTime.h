#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kestrova {

// An instant: seconds since 1970-01-01 00:00 UTC.
struct Date {
    double timeIntervalSince1970 = 0;
    static Date now();
    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

// A time zone by ICU/Olson identifier ("GMT", "Asia/Riyadh").
class TimeZone {
public:
    static TimeZone gmt();
    static TimeZone named(const QString& identifier);  // unknown ids give GMT
    // The device's zone: TZ / the system's, or the one set for testing.
    static TimeZone current();
    static void setCurrentForTesting(const QString& identifier);  // empty restores the system's

    QString identifier() const { return id; }
    int secondsFromGMT(Date at) const;

private:
    QString id;
};

// Locales and languages of the device.
class Locale {
public:
    // The user's current locale identifier: the interface language with the system's region,
    // in ICU form ("en_US", "ar_US", "ar_SA").
    static QString currentIdentifier();
    // The device's preferred languages, most preferred first ("ar-SA", "en-US"): the
    // "AppleLanguages" entries of the defaults, then the system's (LANGUAGE / LANG).
    static QStringList preferredLanguages();
    // Tests: fix the system's side (the region and the system language list).
    static void setSystemForTesting(const QString& localeIdentifier, const QStringList& systemLanguages);
    // Adds the keyword numbers=latn to an identifier, keeping other keywords valid.
    static QString withLatinDigits(const QString& identifier);

    // The system's side alone: its languages ("en-US", from LANGUAGE then LANG) and its
    // region ("US" from LANG=en_US.UTF-8; "US" when the system names none).
    static QStringList systemLanguages();
    static QString systemRegion();
};

// A date formatter on ICU with a UTS #35 pattern. Defaults: the device's zone, the current
// locale, the device's calendar.
class DateFormatter {
public:
    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    void setTimeZone(const TimeZone& zone);
    // An identifier such as "en_US_POSIX" or "ar_SA@numbers=latn".
    void setLocaleIdentifier(const QString& identifier);
    void setAMSymbol(const QString& symbol);
    void setPMSymbol(const QString& symbol);
    void setDateFormat(const QString& pattern);

    QString string(Date date) const;
    // Strict parse of the whole text; nothing when it does not match the pattern.
    std::optional<Date> date(const QString& text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// What to do with a wall-clock time that a zone change skips or repeats.
enum class SkippedTimePolicy { NextValid, Forward };

// The device's current calendar (Gregorian unless the locale names another), in the
// device's zone unless another is set.
class Calendar {
public:
    static Calendar current();
    void setTimeZone(const TimeZone& zone) { zoneId = zone.identifier(); }
    TimeZone timeZone() const { return TimeZone::named(zoneId); }

    Date startOfDay(Date date) const;
    // The same day at hour:minute:second. A skipped wall time gives the next valid time
    // (NextValid) or shifts forward by the gap (Forward); a repeated one its first occurrence.
    std::optional<Date> dateBySettingTime(int hour, int minute, int second, Date of,
                                          SkippedTimePolicy policy = SkippedTimePolicy::NextValid) const;
    Date dateByAddingDays(int days, Date to) const;
    // 1 = Sunday ... 7 = Saturday.
    int weekday(Date date) const;
    int hour(Date date) const;
    int minute(Date date) const;

private:
    QString zoneId = TimeZone::current().identifier();
    QString localeId;  // the current locale at creation; names the calendar kind
};

}  // namespace kestrova
