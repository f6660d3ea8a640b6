/*
 * Wraps ICU behind the app's Date, TimeZone, Locale, DateFormatter and Calendar types, converting
 * between Qt's UTF-16 text and ICU strings and between seconds and ICU's milliseconds. Zone,
 * language and region are resolved afresh on each query: the test overrides under one shared mutex
 * come first, then the host's zone and the LANGUAGE, LC_* and LANG variables, then fixed fallbacks
 * of GMT and US. Calendar builds a new ICU calendar for every call from its zone and locale
 * identifiers. DateFormatter instead keeps one ICU formatter, rebuilt lazily after any setter and
 * guarded by its own mutex. Locales get the Gregorian calendar unless their identifier names
 * another.
 */
#include "Platform/Foundation/DateTime.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>

#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"

namespace kestrova {

namespace {

// Copies the UTF-16 code units as they are; both sides use UTF-16, so nothing is transcoded and
// surrogate pairs stay intact.
icu::UnicodeString toUnicode(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

QString fromUnicode(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Set by Locale::setSystemForTesting and read by systemLanguages and systemRegion; while active,
// its language list replaces the environment's.
struct SystemOverride {
    bool active = false;
    QString localeIdentifier;
    QStringList languages;
};

// Guards both the system override and the zone override; each access holds it only long enough to
// copy or test the value.
QMutex& stateMutex() {
    static QMutex mutex;
    return mutex;
}

SystemOverride& systemOverride() {
    static SystemOverride state;
    return state;
}

// Empty means no override, so TimeZone::current asks the host.
QString& currentZoneOverride() {
    static QString id;
    return id;
}

// Any identifier ICU does not know, including an empty one, yields GMT, so callers get a usable
// zone rather than ICU's unknown one.
std::unique_ptr<icu::TimeZone> makeZone(const QString& identifier) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toUnicode(identifier)));
    if (!zone || *zone == icu::TimeZone::getUnknown()) zone.reset(icu::TimeZone::createTimeZone("GMT"));
    return zone;
}

// An ICU locale from "ar_SA", "ar-SA" or "ar_SA@numbers=latn".
icu::Locale makeLocale(const QString& identifier) {
    const QByteArray id = identifier.toUtf8();
    // Only a plain BCP 47 tag such as "ar-SA" goes through forLanguageTag; a failed parse, or any
    // identifier with '_' or '@', falls back to ICU's own name parsing.
    if (identifier.contains(QLatin1Char('-')) && !identifier.contains(QLatin1Char('_')) &&
        !identifier.contains(QLatin1Char('@'))) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale tagged = icu::Locale::forLanguageTag(id.constData(), status);
        if (U_SUCCESS(status)) return tagged;
    }
    return icu::Locale::createFromName(id.constData());
}

// The device's calendar for the locale: Gregorian unless the identifier names another with
// "@calendar=" (ICU's own default for some regions, such as Umm al-Qura for ar_SA, is not
// what the device shows).
icu::Locale withDeviceCalendar(icu::Locale locale) {
    UErrorCode status = U_ZERO_ERROR;
    char value[64] = {};
    int32_t length = locale.getKeywordValue("calendar", value, sizeof value, status);
    // A calendar keyword already present, as in "ar_SA@calendar=islamic", is kept as it is.
    if (U_SUCCESS(status) && length > 0) return locale;
    status = U_ZERO_ERROR;
    locale.setKeywordValue("calendar", "gregorian", status);
    return locale;
}

std::unique_ptr<icu::Calendar> makeCalendar(const QString& zoneId, const QString& localeId) {
    UErrorCode status = U_ZERO_ERROR;
    // An empty locale identifier means the current locale at the time of this call, so a
    // default-constructed Calendar follows later language changes.
    icu::Locale locale =
        withDeviceCalendar(makeLocale(localeId.isEmpty() ? Locale::currentIdentifier() : localeId));
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(makeZone(zoneId).release(), locale, status));
    // A locale ICU cannot build a calendar for still gets a Gregorian one in the requested zone;
    // the zone is made again because the first one was handed to createInstance.
    if (U_FAILURE(status) || !calendar) {
        status = U_ZERO_ERROR;
        calendar = std::make_unique<icu::GregorianCalendar>(makeZone(zoneId).release(), status);
    }
    // Lenient so that fields set one by one resolve together; skipped wall times move to the next
    // valid instant, and repeated ones take the earlier offset, so 01:30 on a fall-back night is
    // the first 01:30.
    calendar->setLenient(true);
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return calendar;
}

// ICU counts milliseconds: 1.5 s becomes 1500.0.
UDate toUDate(Date date) { return date.timeIntervalSince1970 * 1000.0; }
Date fromUDate(UDate date) { return Date{date / 1000.0}; }

// "en_US.UTF-8" -> ("en", "US"); "C.UTF-8" and "POSIX" name no language.
std::pair<QString, QString> splitPosixLocale(QString value) {
    // Drops the codeset and modifier, so "sr_RS.UTF-8@latin" becomes "sr_RS" and then ("sr",
    // "RS"); a bare "en" gives ("en", "").
    value = value.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (value.isEmpty() || value == QLatin1String("C") || value == QLatin1String("POSIX")) return {};
    const QString language = value.section(QLatin1Char('_'), 0, 0).toLower();
    const QString region = value.section(QLatin1Char('_'), 1, 1).toUpper();
    return {language, region};
}

QString languageTag(const std::pair<QString, QString>& parts) {
    // ("en", "US") gives "en-US"; an empty region gives just "en".
    return parts.second.isEmpty() ? parts.first : parts.first + QLatin1Char('-') + parts.second;
}

}  // namespace

// ---- Date, TimeZone ----

Date Date::now() { return Date{static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0}; }

TimeZone TimeZone::gmt() { return named(QStringLiteral("GMT")); }

TimeZone TimeZone::named(const QString& identifier) {
    TimeZone zone;
    std::unique_ptr<icu::TimeZone> icuZone(icu::TimeZone::createTimeZone(toUnicode(identifier)));
    // A known identifier is kept exactly as given; a null result or ICU's unknown zone becomes
    // "GMT".
    zone.id = (!icuZone || *icuZone == icu::TimeZone::getUnknown()) ? QStringLiteral("GMT") : identifier;
    return zone;
}

TimeZone TimeZone::current() {
    {
        QMutexLocker lock(&stateMutex());
        // The override still goes through named(), so an unknown test identifier also ends up as
        // GMT.
        if (!currentZoneOverride().isEmpty()) return named(currentZoneOverride());
    }
    // Read the host's zone afresh (TZ first), so a changed TZ is seen without a restart.
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    if (host) host->getID(id);
    return named(id.isEmpty() ? QStringLiteral("GMT") : fromUnicode(id));
}

void TimeZone::setCurrentForTesting(const QString& identifier) {
    QMutexLocker lock(&stateMutex());
    currentZoneOverride() = identifier;
}

int TimeZone::secondsFromGMT(Date at) const {
    std::unique_ptr<icu::TimeZone> zone = makeZone(id.isEmpty() ? QStringLiteral("GMT") : id);
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // false means the instant is UTC, not a local wall time. raw is the standard offset and dst
    // the daylight part, both in ms: Asia/Riyadh gives 10800000 + 0, so 10800 seconds. A failure
    // gives 0, which reads as GMT.
    zone->getOffset(toUDate(at), false, raw, dst, status);
    if (U_FAILURE(status)) return 0;
    return (raw + dst) / 1000;
}

// ---- Locale ----

QStringList Locale::systemLanguages() {
    {
        QMutexLocker lock(&stateMutex());
        // An active override returns its list as is, even when empty, and the environment is not
        // read.
        if (systemOverride().active) return systemOverride().languages;
    }
    QStringList languages;
    // Every LANGUAGE entry is added in order, then only the first of LC_ALL, LC_MESSAGES and LANG
    // that names a language. LANGUAGE="ar_SA:en" with only LANG=en_US.UTF-8 set gives ["ar-SA",
    // "en", "en-US"]; duplicates are dropped, keeping the first.
    for (const QString& entry :
         qEnvironmentVariable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const auto parts = splitPosixLocale(entry);
        if (!parts.first.isEmpty()) languages.append(languageTag(parts));
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const auto parts = splitPosixLocale(qEnvironmentVariable(name));
        if (parts.first.isEmpty()) continue;
        languages.append(languageTag(parts));
        break;
    }
    languages.removeDuplicates();
    return languages;
}

QString Locale::systemRegion() {
    QString region;
    {
        QMutexLocker lock(&stateMutex());
        // An override whose locale identifier names no country, or is empty, falls through to the
        // environment, not straight to "US".
        if (systemOverride().active)
            region = QString::fromUtf8(makeLocale(systemOverride().localeIdentifier).getCountry());
    }
    if (region.isEmpty()) {
        // The first of these with a region wins, so LANG=en_GB.UTF-8 alone gives "GB"; with none,
        // the result is "US".
        for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
            region = splitPosixLocale(qEnvironmentVariable(name)).second;
            if (!region.isEmpty()) break;
        }
    }
    return region.isEmpty() ? QStringLiteral("US") : region;
}

QString Locale::currentIdentifier() {
    // Only the region comes from the system; the language is the interface's, so "ar" with
    // LANG=en_US.UTF-8 gives "ar_US".
    return Localization::languageCode() + QLatin1Char('_') + systemRegion();
}

QStringList Locale::preferredLanguages() {
    QStringList languages;
    // Only non-empty string entries count; a missing key, or entries of other types, leave just
    // the system list. Dropping duplicates keeps the first, so the defaults' order wins.
    if (std::optional<QVariantList> chosen =
            UserDefaults::standard().array(QStringLiteral("AppleLanguages"))) {
        for (const QVariant& entry : *chosen)
            if (entry.typeId() == QMetaType::QString && !entry.toString().isEmpty())
                languages.append(entry.toString());
    }
    languages.append(systemLanguages());
    languages.removeDuplicates();
    return languages;
}

void Locale::setSystemForTesting(const QString& localeIdentifier, const QStringList& systemLanguages) {
    QMutexLocker lock(&stateMutex());
    // Passing both empty switches the override off, and the environment decides language and
    // region again.
    systemOverride() = SystemOverride{!localeIdentifier.isEmpty() || !systemLanguages.isEmpty(),
                                      localeIdentifier, systemLanguages};
}

QString Locale::withLatinDigits(const QString& identifier) {
    icu::Locale locale = makeLocale(identifier);
    UErrorCode status = U_ZERO_ERROR;
    // Replaces any numbers keyword already there, so "ar_SA" gives "ar_SA@numbers=latn"; on
    // failure the identifier comes back unchanged.
    locale.setKeywordValue("numbers", "latn", status);
    if (U_FAILURE(status)) return identifier;
    return QString::fromUtf8(locale.getName());
}

// ---- DateFormatter ----

struct DateFormatter::Impl {
    // Locale and zone are taken when the formatter is made; a later change of the device's zone or
    // language does not reach it until the setters are called.
    QString localeId = Locale::currentIdentifier();
    QString zoneId = TimeZone::current().identifier();
    QString pattern;
    std::optional<QString> amSymbol, pmSymbol;
    // Built on first use after a change: a screen text sets four or five properties and then
    // formats once, so building after each setter would cost several ICU formatters.
    std::unique_ptr<icu::SimpleDateFormat> format;
    bool stale = true;
    // ICU formatters keep a working calendar, so even a const format call changes state.
    mutable QMutex mutex;

    // Every format and parse goes through here, so the ICU formatter reflects all setters made
    // since the last call.
    icu::SimpleDateFormat& built() {
        if (stale || !format) rebuild();
        return *format;
    }

    void rebuild() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale locale = withDeviceCalendar(makeLocale(localeId));
        auto fresh = std::make_unique<icu::SimpleDateFormat>(toUnicode(pattern), locale, status);
        if (U_FAILURE(status)) {
            // A pattern ICU refuses formats nothing rather than something unexpected.
            status = U_ZERO_ERROR;
            fresh = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(), locale, status);
        }
        fresh->adoptTimeZone(makeZone(zoneId).release());
        // Strict parsing: an out-of-range field such as hour 25 is refused instead of rolled over.
        fresh->setLenient(false);
        if (amSymbol || pmSymbol) {
            // The symbols are copied from the fresh formatter, so only the AM/PM marks change; a
            // locale giving fewer than two marks starts from "AM" and "PM".
            icu::DateFormatSymbols symbols(*fresh->getDateFormatSymbols());
            int32_t count = 0;
            const icu::UnicodeString* current = symbols.getAmPmStrings(count);
            icu::UnicodeString marks[2] = {count > 0 ? current[0] : icu::UnicodeString("AM"),
                                           count > 1 ? current[1] : icu::UnicodeString("PM")};
            if (amSymbol) marks[0] = toUnicode(*amSymbol);
            if (pmSymbol) marks[1] = toUnicode(*pmSymbol);
            symbols.setAmPmStrings(marks, 2);
            fresh->setDateFormatSymbols(symbols);
        }
        format = std::move(fresh);
        stale = false;
    }
};

DateFormatter::DateFormatter() : d(std::make_unique<Impl>()) {}
DateFormatter::~DateFormatter() = default;

// Each setter only records its value and marks the formatter stale under the mutex, so the cost of
// building falls on the next string() or date().
void DateFormatter::setTimeZone(const TimeZone& zone) {
    QMutexLocker lock(&d->mutex);
    d->zoneId = zone.identifier();
    d->stale = true;
}

void DateFormatter::setLocaleIdentifier(const QString& identifier) {
    QMutexLocker lock(&d->mutex);
    d->localeId = identifier;
    d->stale = true;
}

void DateFormatter::setAMSymbol(const QString& symbol) {
    QMutexLocker lock(&d->mutex);
    d->amSymbol = symbol;
    d->stale = true;
}

void DateFormatter::setPMSymbol(const QString& symbol) {
    QMutexLocker lock(&d->mutex);
    d->pmSymbol = symbol;
    d->stale = true;
}

void DateFormatter::setDateFormat(const QString& pattern) {
    QMutexLocker lock(&d->mutex);
    d->pattern = pattern;
    d->stale = true;
}

QString DateFormatter::string(Date date) const {
    QMutexLocker lock(&d->mutex);
    icu::UnicodeString out;
    d->built().format(toUDate(date), out);
    return fromUnicode(out);
}

std::optional<Date> DateFormatter::date(const QString& text) const {
    QMutexLocker lock(&d->mutex);
    const icu::UnicodeString input = toUnicode(text);
    icu::ParsePosition position(0);
    const UDate parsed = d->built().parse(input, position);
    // Fails on a parse error, on trailing text (with "HH:mm", "12:30x" stops at index 5 of 6), or
    // on empty input.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length() || input.isEmpty())
        return std::nullopt;
    return fromUDate(parsed);
}

// ---- Calendar ----

Calendar Calendar::current() {
    // The locale identifier, and with it the calendar kind, is fixed here; the zone comes from the
    // member default, the device's zone at creation.
    Calendar calendar;
    calendar.localeId = Locale::currentIdentifier();
    return calendar;
}

Date Calendar::startOfDay(Date date) const {
    std::unique_ptr<icu::Calendar> cal = makeCalendar(zoneId, localeId);
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(date), status);
    // Fields are set on the day as seen in the calendar's zone; when midnight itself is skipped by
    // an offset change, the next valid time after the gap is the start. A failure returns the
    // input instant.
    cal->set(UCAL_HOUR_OF_DAY, 0);
    cal->set(UCAL_MINUTE, 0);
    cal->set(UCAL_SECOND, 0);
    cal->set(UCAL_MILLISECOND, 0);
    const UDate start = cal->getTime(status);
    return U_SUCCESS(status) ? fromUDate(start) : date;
}

std::optional<Date> Calendar::dateBySettingTime(int hour, int minute, int second, Date of,
                                                SkippedTimePolicy policy) const {
    // Out-of-range parts give nothing rather than rolling into the next day, as the lenient
    // calendar otherwise would.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    std::unique_ptr<icu::Calendar> cal = makeCalendar(zoneId, localeId);
    // LAST reads a skipped wall time with the offset before the change, which moves it forward
    // by the length of the gap (02:30 in a one-hour gap becomes 03:30).
    cal->setSkippedWallTimeOption(policy == SkippedTimePolicy::Forward ? UCAL_WALLTIME_LAST
                                                                       : UCAL_WALLTIME_NEXT_VALID);
    UErrorCode status = U_ZERO_ERROR;
    // The day comes from of, read in the calendar's zone; only the time fields change.
    cal->setTime(toUDate(of), status);
    cal->set(UCAL_HOUR_OF_DAY, hour);
    cal->set(UCAL_MINUTE, minute);
    cal->set(UCAL_SECOND, second);
    cal->set(UCAL_MILLISECOND, 0);
    const UDate result = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromUDate(result);
}

Date Calendar::dateByAddingDays(int days, Date to) const {
    std::unique_ptr<icu::Calendar> cal = makeCalendar(zoneId, localeId);
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(to), status);
    // ICU adds calendar days and keeps the wall-clock time across an offset change, so one day
    // over a 23-hour day lands 23 hours later; negative days go back. A failure returns to
    // unchanged.
    cal->add(UCAL_DATE, days, status);
    const UDate result = cal->getTime(status);
    return U_SUCCESS(status) ? fromUDate(result) : to;
}

namespace {
// Reads one field of the instant in the zone; any ICU failure gives 0, which is outside the
// weekday range 1 to 7.
int field(const QString& zoneId, const QString& localeId, Date date, UCalendarDateFields which) {
    std::unique_ptr<icu::Calendar> cal = makeCalendar(zoneId, localeId);
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(date), status);
    const int32_t value = cal->get(which, status);
    return U_SUCCESS(status) ? value : 0;
}
}  // namespace

// ICU's DAY_OF_WEEK already runs from 1 for Sunday to 7 for Saturday, whatever the locale's first
// day of the week.
int Calendar::weekday(Date date) const { return field(zoneId, localeId, date, UCAL_DAY_OF_WEEK); }
// HOUR_OF_DAY runs from 0 to 23 and is not on the 12-hour clock.
int Calendar::hour(Date date) const { return field(zoneId, localeId, date, UCAL_HOUR_OF_DAY); }
int Calendar::minute(Date date) const { return field(zoneId, localeId, date, UCAL_MINUTE); }

}  // namespace kestrova
