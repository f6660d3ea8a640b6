/*
 * Checks date formatting and parsing, zone offsets, calendar arithmetic and locale selection
 * against fixed epochs with known answers. A DateFormatter combines a locale identifier, a
 * TimeZone and a pattern and turns a Date into text or strict text back into a Date. When no
 * locale or zone is set, it falls back to Locale::currentIdentifier() and TimeZone::current().
 * Calendar works on wall-clock fields in its own zone, so its results depend on daylight-saving
 * changes. Several tests change process-wide state through setCurrentForTesting, chooseLanguages,
 * setSystemForTesting or the TZ/LANG variables, and the tests that change environment variables
 * put them back themselves.
 */
#include <gtest/gtest.h>

#include "FoundationFixture.h"
#include "Platform/Foundation/DateTime.h"

using namespace kestrova;

namespace {

// Gives these tests their own suite name on the shared foundation fixture.
class DateTimeTest : public test::FoundationTest {};

// 2024-03-10 is the day New York springs forward (02:00 EST -> 03:00 EDT);
// 2024-11-03 the day it falls back (02:00 EDT -> 01:00 EST).
constexpr double kSpringNoonNY = 1710090000;  // 2024-03-10 13:00 EDT
constexpr double kFallNoonNY = 1730653200;    // 2024-11-03 12:00 EST

// Builds a fresh formatter for each call, so one case's locale, zone or pattern never carries into
// the next.
QString format(const QString& locale, const QString& zone, const QString& pattern, double epoch) {
    DateFormatter formatter;
    formatter.setLocaleIdentifier(locale);
    formatter.setTimeZone(TimeZone::named(zone));
    formatter.setDateFormat(pattern);
    return formatter.string(Date{epoch});
}

}  // namespace

TEST_F(DateTimeTest, FormatsWithThePatternLocaleAndZone) {
    struct Case {
        const char* locale;
        const char* zone;
        const char* pattern;
        double epoch;
        const char* expected;
    };
    // Keywords after '@' in the identifier select the digits and the calendar. Without them, an
    // Arabic locale keeps Gregorian dates but writes Arabic-Indic digits. Epoch 0 in Riyadh (+3)
    // is 03:00, so 'h:mm a' gives 3:00 with the morning mark.
    const Case cases[] = {
        {"en_US_POSIX", "GMT", "h:mm a", 0, "12:00 AM"},
        {"en_US_POSIX", "GMT", "EEEE d MMM yyyy HH:mm:ss", 1718100000, "Tuesday 11 Jun 2024 10:00:00"},
        {"en_US", "America/New_York", "d MMM yyyy HH:mm zzz", 0, "31 Dec 1969 19:00 EST"},
        {"en_US", "America/New_York", "HH:mm", kSpringNoonNY, "13:00"},
        {"en_US", "Asia/Kolkata", "HH:mm", 0, "05:30"},
        {"en_US", "Australia/Lord_Howe", "HH:mm", 1718100000, "20:30"},
        // Arabic month names in the Gregorian calendar, with Latin digits on request ...
        {"ar_SA@numbers=latn", "Asia/Riyadh", "d MMMM yyyy", 0, "1 يناير 1970"},
        {"ar@numbers=latn", "Asia/Riyadh", "h:mm a", 0, "3:00 ص"},
        // ... and Arabic-Indic digits without, still Gregorian.
        {"ar_SA", "Asia/Riyadh", "d MMMM yyyy", 0, "١ يناير ١٩٧٠"},
        {"ar_US", "GMT", "yyyy", 0, "١٩٧٠"},
        // Another calendar only when the identifier asks for it.
        {"ar_SA@calendar=islamic-umalqura;numbers=latn", "Asia/Riyadh", "d yyyy", 0, "22 1389"},
        {"en_US@calendar=islamic-umalqura", "GMT", "yyyy", 0, "1389"},
    };
    // Each failure prints its locale, zone and pattern, so the failing case can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(format(c.locale, c.zone, c.pattern, c.epoch), QString::fromUtf8(c.expected))
            << c.locale << " " << c.zone << " " << c.pattern;
}

TEST_F(DateTimeTest, DefaultsAreTheDeviceZoneAndTheCurrentLocale) {
    // No zone is set on the formatter, so epoch 0 comes out in the testing zone, three hours ahead
    // of GMT.
    TimeZone::setCurrentForTesting("Asia/Riyadh");
    DateFormatter formatter;
    formatter.setDateFormat("yyyy-MM-dd HH:mm");
    EXPECT_EQ(formatter.string(Date{0}), "1970-01-01 03:00");

    // No locale is set on this formatter either, so choosing Arabic changes the current locale it
    // falls back to, and the digits change with it.
    chooseLanguages({"ar-SA"});
    DateFormatter arabic;
    arabic.setDateFormat("yyyy");
    EXPECT_EQ(arabic.string(Date{0}), QString::fromUtf8("١٩٧٠"));  // Gregorian, Arabic digits
}

// Custom AM/PM symbols replace the locale's own marks. Here 9*3600 falls before noon and 21*3600
// after it.
TEST_F(DateTimeTest, OwnDayHalfMarks) {
    DateFormatter formatter;
    formatter.setLocaleIdentifier("en_US_POSIX");
    formatter.setTimeZone(TimeZone::gmt());
    formatter.setDateFormat("h:mm a");
    formatter.setAMSymbol(QString::fromUtf8("ص"));
    formatter.setPMSymbol(QString::fromUtf8("م"));
    EXPECT_EQ(formatter.string(Date{9 * 3600}), QString::fromUtf8("9:00 ص"));
    EXPECT_EQ(formatter.string(Date{21 * 3600}), QString::fromUtf8("9:00 م"));
    // The marks hold across later changes of pattern and zone.
    formatter.setTimeZone(TimeZone::named("Asia/Riyadh"));
    // In Riyadh, 10*3600 is 13:00, so the PM mark appears even though the pattern and zone were
    // both replaced after the symbols were set.
    formatter.setDateFormat("a");
    EXPECT_EQ(formatter.string(Date{10 * 3600}), QString::fromUtf8("م"));
}

// Adds or overwrites the numbers keyword and keeps the other keywords. It also turns a '-' tag
// into the '_' form.
TEST_F(DateTimeTest, LatinDigitsKeywordKeepsOtherKeywords) {
    EXPECT_EQ(Locale::withLatinDigits("ar_SA"), "ar_SA@numbers=latn");
    EXPECT_EQ(Locale::withLatinDigits("ar_SA@calendar=gregorian"), "ar_SA@calendar=gregorian;numbers=latn");
    EXPECT_EQ(Locale::withLatinDigits("ar_SA@numbers=arab"), "ar_SA@numbers=latn");
    EXPECT_EQ(Locale::withLatinDigits("ar-SA"), "ar_SA@numbers=latn");
    // With the calendar keyword kept and Latin digits added, the year comes out as plain ASCII.
    EXPECT_EQ(format(Locale::withLatinDigits("ar_SA@calendar=gregorian"), "GMT", "yyyy", 0), "1970");
}

// Parsing needs the whole text to match the pattern with in-range fields. A missing part, trailing
// text or a day of 32, a month of 13 or an hour of 25 gives no date.
TEST_F(DateTimeTest, StrictParseOfTheWholeText) {
    DateFormatter formatter;
    formatter.setLocaleIdentifier("en_US_POSIX");
    formatter.setTimeZone(TimeZone::gmt());
    formatter.setDateFormat("dd-MM-yyyy HH:mm");
    EXPECT_EQ(formatter.date("11-06-2024 10:00"), Date{1718100000});
    for (const char* text : {"", "11-06-2024", "11-06-2024 10:00 extra", "32-06-2024 10:00",
                             "11-13-2024 10:00", "11-06-2024 25:00", "tomorrow"})
        EXPECT_FALSE(formatter.date(text).has_value()) << text;

    // The same instant read in Riyadh is three hours later on the clock, so 13:00 there parses to
    // the 10:00 GMT epoch.
    formatter.setTimeZone(TimeZone::named("Asia/Riyadh"));
    EXPECT_EQ(formatter.date("11-06-2024 13:00"), Date{1718100000});
}

TEST_F(DateTimeTest, ZoneOffsets) {
    const TimeZone newYork = TimeZone::named("America/New_York");
    // The same zone gives -4 h in summer time and -5 h after the fall-back.
    EXPECT_EQ(newYork.secondsFromGMT(Date{kSpringNoonNY}), -4 * 3600);
    EXPECT_EQ(newYork.secondsFromGMT(Date{kFallNoonNY}), -5 * 3600);
    // Half-hour offsets are kept exactly: 5*3600 + 30*60 = 19800 seconds.
    EXPECT_EQ(TimeZone::named("Asia/Kathmandu").secondsFromGMT(Date{0}), 5 * 3600 + 30 * 60);
    // An unknown identifier falls back to GMT instead of failing, with a zero offset.
    EXPECT_EQ(TimeZone::named("Not/AZone").identifier(), "GMT");
    EXPECT_EQ(TimeZone::named("Not/AZone").secondsFromGMT(Date{0}), 0);
    EXPECT_EQ(TimeZone::gmt().secondsFromGMT(Date{kSpringNoonNY}), 0);
}

TEST_F(DateTimeTest, CurrentZoneFollowsTestingThenTheHost) {
    TimeZone::setCurrentForTesting("Asia/Tokyo");
    EXPECT_EQ(TimeZone::current().identifier(), "Asia/Tokyo");
    // An empty override clears the testing zone, so current() falls back to the host's TZ
    // variable.
    TimeZone::setCurrentForTesting({});
    // Saved so that the TZ value is restored at the end of the test.
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    EXPECT_EQ(TimeZone::current().identifier(), "America/Sao_Paulo");
    qputenv("TZ", "UTC");
    // UTC gives a zero offset even at the instant when New York is four hours behind.
    EXPECT_EQ(TimeZone::current().secondsFromGMT(Date{kSpringNoonNY}), 0);
    qputenv("TZ", saved);
}

TEST_F(DateTimeTest, SkippedWallTime) {
    Calendar calendar = Calendar::current();
    calendar.setTimeZone(TimeZone::named("America/New_York"));
    // 02:30 does not exist that morning.
    EXPECT_EQ(calendar.dateBySettingTime(2, 30, 0, Date{kSpringNoonNY}), Date{1710054000});  // 03:00 EDT
    // Forward shifts by the length of the gap, so 02:30 becomes 03:30 EDT, 1800 seconds after
    // 03:00.
    EXPECT_EQ(calendar.dateBySettingTime(2, 30, 0, Date{kSpringNoonNY}, SkippedTimePolicy::Forward),
              Date{1710055800});                                                              // 03:30 EDT
    EXPECT_EQ(calendar.dateBySettingTime(1, 59, 59, Date{kSpringNoonNY}), Date{1710053999});  // 01:59:59 EST
    EXPECT_EQ(calendar.dateBySettingTime(3, 0, 0, Date{kSpringNoonNY}), Date{1710054000});
    // The resolved date reads back as hour 3, not 2.
    EXPECT_EQ(calendar.hour(*calendar.dateBySettingTime(2, 30, 0, Date{kSpringNoonNY})), 3);
}

TEST_F(DateTimeTest, RepeatedWallTimeTakesTheFirst) {
    Calendar calendar = Calendar::current();
    calendar.setTimeZone(TimeZone::named("America/New_York"));
    const Date first = *calendar.dateBySettingTime(1, 30, 0, Date{kFallNoonNY});
    // During the repeated hour, the earlier instant is chosen; the EST reading of 01:30 would be
    // 3600 seconds later.
    EXPECT_EQ(first, Date{1730611800});  // 01:30 EDT, an hour before 01:30 EST
    EXPECT_EQ(TimeZone::named("America/New_York").secondsFromGMT(first), -4 * 3600);
}

TEST_F(DateTimeTest, OutOfRangeTimeGivesNothing) {
    const Calendar calendar = Calendar::current();
    for (auto [h, m, s] : {std::tuple{24, 0, 0}, {-1, 0, 0}, {10, 60, 0}, {10, 0, 60}})
        EXPECT_FALSE(calendar.dateBySettingTime(h, m, s, Date{0}).has_value()) << h << ":" << m << ":" << s;
}

TEST_F(DateTimeTest, StartOfDayAndDays) {
    Calendar calendar = Calendar::current();
    calendar.setTimeZone(TimeZone::named("America/New_York"));
    // Midnight EST to 13:00 EDT is 43200 seconds, 1710090000 - 1710046800, because one hour is
    // skipped in between.
    EXPECT_EQ(calendar.startOfDay(Date{kSpringNoonNY}), Date{1710046800});  // 00:00 EST
    // Adding a day keeps the wall time across the change: 23 hours that day.
    const Date saturdayNoon{1710003600};  // 2024-03-09 12:00 EST
    // Saturday noon plus one day is Sunday 12:00 EDT, 82800 seconds later, not 86400.
    EXPECT_EQ(
        calendar.dateByAddingDays(1, saturdayNoon).timeIntervalSince1970 - saturdayNoon.timeIntervalSince1970,
        23 * 3600);
    // Going back a day keeps 13:00 wall time: 1710090000 - 82800 = 1710007200.
    EXPECT_EQ(calendar.dateByAddingDays(-1, Date{kSpringNoonNY}), Date{1710007200});  // 03-09 13:00 EST
    // Weekdays are counted from Sunday as 1 through Saturday as 7.
    EXPECT_EQ(calendar.weekday(Date{kSpringNoonNY}), 1);                              // Sunday
    EXPECT_EQ(calendar.weekday(saturdayNoon), 7);

    // Where the day starts at 01:00 because midnight is skipped.
    calendar.setTimeZone(TimeZone::named("America/Santiago"));
    // When midnight is skipped, startOfDay returns the first instant that exists, 01:00, not a
    // nonexistent 00:00.
    const Date santiago = calendar.startOfDay(Date{1662912000});  // 2022-09-11 13:00 local
    EXPECT_EQ(calendar.hour(santiago), 1);
    EXPECT_EQ(calendar.minute(santiago), 0);

    calendar.setTimeZone(TimeZone::named("Asia/Kolkata"));
    EXPECT_EQ(calendar.hour(Date{0}), 5);
    EXPECT_EQ(calendar.minute(Date{0}), 30);
}

// Even with a Saudi Arabic system locale, Calendar::current() counts days in the Gregorian
// calendar.
TEST_F(DateTimeTest, CalendarIsGregorianEvenForSaudiArabic) {
    Locale::setSystemForTesting("ar_SA", {"ar-SA"});
    Localization::reload();
    Calendar calendar = Calendar::current();
    calendar.setTimeZone(TimeZone::named("Asia/Riyadh"));
    // Umm al-Qura would start 1970-01-01 on another day; Gregorian midnight is 21:00 UTC before.
    EXPECT_EQ(calendar.startOfDay(Date{0}), Date{-3 * 3600});
    // Riyadh has no daylight saving, so 31 days is exactly 31*86400 seconds.
    EXPECT_EQ(calendar.dateByAddingDays(31, Date{0}), Date{31 * 86400});
}

TEST_F(DateTimeTest, CurrentLocaleIsTheInterfaceLanguageWithTheSystemRegion) {
    EXPECT_EQ(Locale::currentIdentifier(), "en_US");
    chooseLanguages({"ar-SA"});
    // The language comes from the chosen interface language, and the region still comes from the
    // system.
    EXPECT_EQ(Locale::currentIdentifier(), "ar_US");
    Locale::setSystemForTesting("en_GB", {"en-GB"});
    // Changing the system locale replaces only the region. The chosen Arabic language stays.
    EXPECT_EQ(Locale::currentIdentifier(), "ar_GB");
    Locale::setSystemForTesting("ar_SA", {"ar-SA"});
    chooseLanguages({"en"});
    EXPECT_EQ(Locale::currentIdentifier(), "en_SA");
}

// Chosen languages are listed first, followed by the system's.
TEST_F(DateTimeTest, PreferredLanguagesPutTheChosenOnesFirst) {
    EXPECT_EQ(Locale::preferredLanguages(), (QStringList{"en-US"}));
    chooseLanguages({"ar-SA", "fr-FR"});
    EXPECT_EQ(Locale::preferredLanguages(), (QStringList{"ar-SA", "fr-FR", "en-US"}));
}

// Clearing the testing override makes systemLanguages and systemRegion read LANG and LANGUAGE
// directly.
TEST_F(DateTimeTest, SystemSideFromTheEnvironment) {
    Locale::setSystemForTesting({}, {});
    const QByteArray lang = qgetenv("LANG"), language = qgetenv("LANGUAGE");
    // Categories that would take precedence over LANG on this machine.
    QList<std::pair<const char*, QByteArray>> others;
    // Each variable is unset whether or not it was set. Only the ones that were set are saved, and
    // only those are restored at the end.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_TIME"}) {
        if (qEnvironmentVariableIsSet(name)) others.append({name, qgetenv(name)});
        qunsetenv(name);
    }
    struct Case {
        const char* lang;
        const char* language;
        QStringList languages;
        const char* region;
    };
    // The encoding suffix and any '@' modifier are dropped. LANGUAGE lists the languages in order.
    // C and an empty LANG give no languages and fall back to region US.
    const Case cases[] = {
        {"en_US.UTF-8", "", {"en-US"}, "US"},
        {"ar_SA.UTF-8", "ar_SA:en", {"ar-SA", "en"}, "SA"},
        {"de_DE@euro", "", {"de-DE"}, "DE"},
        {"C.UTF-8", "", {}, "US"},
        {"", "", {}, "US"},
    };
    for (const Case& c : cases) {
        qputenv("LANG", c.lang);
        qputenv("LANGUAGE", c.language);
        EXPECT_EQ(Locale::systemLanguages(), c.languages) << c.lang;
        EXPECT_EQ(Locale::systemRegion(), c.region) << c.lang;
    }
    // Restores the environment the cases overwrote, so later tests see the host's original values.
    qputenv("LANG", lang);
    qputenv("LANGUAGE", language);
    for (const auto& [name, value] : others) qputenv(name, value);
}

// The forecast screen's texts: place-time epochs in GMT, the current locale with Latin digits
// and the localized day-half marks.
TEST_F(DateTimeTest, ScreenTextsKeepLatinDigitsInBothLanguages) {
    // The current zone is New York, but the formatter sets GMT explicitly, so epoch 0 still shows
    // midnight.
    TimeZone::setCurrentForTesting("America/New_York");
    auto screenText = [](double epoch, const QString& pattern) {
        DateFormatter formatter;
        formatter.setTimeZone(TimeZone::named("GMT"));
        // Keeps the current locale's language and region and only forces Latin digits, so the
        // Arabic texts below still use ASCII numerals.
        formatter.setLocaleIdentifier(Locale::currentIdentifier() + "@numbers=latn");
        formatter.setAMSymbol(L("AM"));
        formatter.setPMSymbol(L("PM"));
        formatter.setDateFormat(pattern);
        return formatter.string(Date{epoch});
    };
    const QString dateTime = QString::fromUtf8("h:mm a  •  d MMM yyyy");
    EXPECT_EQ(screenText(0, "h:mm a"), "12:00 AM");
    EXPECT_EQ(screenText(0, dateTime), QString::fromUtf8("12:00 AM  •  1 Jan 1970"));
    // 46800 = 13*3600, which is 1 PM in 12-hour form and 13 in 24-hour form.
    EXPECT_EQ(screenText(46800, "h a"), "1 PM");
    EXPECT_EQ(screenText(46800, "HH"), "13");

    // After the switch, the month name and the day-half marks come from the Arabic table and
    // locale, and the digits stay Latin.
    chooseLanguages({"ar"});
    EXPECT_EQ(screenText(0, "h:mm a"), QString::fromUtf8("12:00 ص"));
    EXPECT_EQ(screenText(0, dateTime), QString::fromUtf8("12:00 ص  •  1 يناير 1970"));
    EXPECT_EQ(screenText(46800, "h a"), QString::fromUtf8("1 م"));
    EXPECT_EQ(screenText(46800, "HH"), "13");
}

// A prayer time as the service sends it, read in the device's zone and written back in 12-hour form.
TEST_F(DateTimeTest, ClockTextRoundTripInTheDevicesZone) {
    // The formatter below has no zone set, so a clock time is read in Riyadh (+3) on 1970-01-01.
    TimeZone::setCurrentForTesting("Asia/Riyadh");
    DateFormatter formatter;
    formatter.setLocaleIdentifier("en_US_POSIX");
    formatter.setDateFormat("HH:mm");
    const std::optional<Date> parsed = formatter.date("18:40");
    ASSERT_TRUE(parsed.has_value());
    // 18:40 in Riyadh is 15:40 GMT: 15*3600 + 40*60 = 56400.
    EXPECT_EQ(*parsed, Date{(18 - 3) * 3600 + 40 * 60});
    // A one-digit hour is accepted by 'HH': 5:07 becomes 2*3600 + 7*60 = 7620.
    EXPECT_EQ(formatter.date("5:07"), Date{(5 - 3) * 3600 + 7 * 60});
    EXPECT_FALSE(formatter.date("--").has_value());
    // Setting a new locale and pattern keeps the zone. The parsed instant therefore formats back
    // to the same wall time, now in 12-hour form.
    formatter.setLocaleIdentifier(Locale::currentIdentifier() + "@numbers=latn");
    formatter.setDateFormat("h:mm a");
    EXPECT_EQ(formatter.string(*parsed), "6:40 PM");
}
