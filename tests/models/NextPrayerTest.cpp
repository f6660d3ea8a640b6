/*
 * Tests PrayerTimesModel::nextPrayer, which picks the next of the five prayers and its clock text
 * for a given moment and calendar, and timeOfDay, which reads a clock text. Models come from a
 * JSON fixture or from modelWith. next() sets both the process time zone and the calendar's zone
 * to the same name before asking. The cases cover a day in Istanbul, the wrap after Isha to
 * tomorrow's Fajr, a daylight-saving gap and a repeated hour, unusable texts, and which zone texts
 * are read and shown in.
 */
#include <gtest/gtest.h>

#include "Data/PrayerTimesModel.h"
#include "ModelTestSupport.h"

using namespace kestrova;

namespace {

using Result = std::optional<std::pair<QString, QString>>;

// The five prayers come first, so a brace list of five texts fills them in order. Sunrise and
// Sunset default to absent and need naming only when a case sets them.
struct Timings {
    std::optional<QString> Fajr, Dhuhr, Asr, Maghrib, Isha;
    std::optional<QString> Sunrise = std::nullopt, Sunset = std::nullopt;
};

// Copies each text into a fresh model's timings, leaving every other model field at its default.
PrayerTimesModel modelWith(const Timings& t) {
    PrayerTimesModel model;
    PrayerTimings timings;
    timings.Fajr = t.Fajr;
    timings.Dhuhr = t.Dhuhr;
    timings.Asr = t.Asr;
    timings.Maghrib = t.Maghrib;
    timings.Isha = t.Isha;
    timings.Sunrise = t.Sunrise;
    timings.Sunset = t.Sunset;
    model.timings = timings;
    return model;
}

class NextPrayer : public ::testing::Test {
protected:
    // Clears the zone that next() sets, so it does not leak into later tests.
    void TearDown() override { TimeZone::setCurrentForTesting(QString()); }

    // epoch is in seconds since the Unix epoch, and the same zone name sets both the process zone
    // and the calendar's.
    Result next(const PrayerTimesModel& model, const char* zone, double epoch) {
        TimeZone::setCurrentForTesting(QString::fromLatin1(zone));
        Calendar calendar = Calendar::current();
        calendar.setTimeZone(TimeZone::named(QString::fromLatin1(zone)));
        return model.nextPrayer(Date{epoch}, calendar);
    }
};

// Wraps a name and an expected text as the engaged result nextPrayer gives.
Result prayer(const char* name, const char* text) { return std::pair{QString(name), QString(text)}; }

// 2025-12-16 00:00 UTC.
constexpr double dec16 = 1765843200;

}  // namespace

TEST_F(NextPrayer, ThroughTheDayInIstanbul) {
    const PrayerTimesModel istanbul = PrayerTimesModel(modelFixture("timings_istanbul.json")["data"]);
    struct Case {
        const char* moment;
        double epoch;  // Istanbul is UTC+3 all year
        Result expected;
    };
    // A prayer counts as passed from its own minute onward. At 06:39 exactly the answer is already
    // Dhuhr, while at 13:03:59 it is still Dhuhr. Worked example: dec16 - 3 * 3600 is local
    // midnight in Istanbul.
    const Case cases[] = {
        {"00:00", dec16 - 3 * 3600, prayer("Fajr", "6:39 AM")},
        {"05:00", dec16 + 2 * 3600, prayer("Fajr", "6:39 AM")},
        {"06:39 exactly", dec16 + 3 * 3600 + 39 * 60, prayer("Dhuhr", "1:04 PM")},
        {"13:03:59", dec16 + 10 * 3600 + 4 * 60 - 1, prayer("Dhuhr", "1:04 PM")},
        {"13:04 exactly", dec16 + 10 * 3600 + 4 * 60, prayer("Asr", "3:25 PM")},
        {"13:04:00.5", dec16 + 10 * 3600 + 4 * 60 + 0.5, prayer("Asr", "3:25 PM")},
        {"17:41", dec16 + 14 * 3600 + 41 * 60, prayer("Maghrib", "5:42 PM")},
        {"19:00", dec16 + 16 * 3600, prayer("Isha", "7:11 PM")},
        {"19:11 exactly", dec16 + 16 * 3600 + 11 * 60, prayer("Fajr", "6:39 AM")},
        {"23:59:59", dec16 + 21 * 3600 - 1, prayer("Fajr", "6:39 AM")},
    };
    for (const Case& test : cases)
        EXPECT_EQ(next(istanbul, "Europe/Istanbul", test.epoch), test.expected) << test.moment;
}

TEST_F(NextPrayer, AfterIshaGivesTomorrowsFajr) {
    // Tomorrow's Fajr is a later date than today's: at 23:00 the next one is still tomorrow
    // morning, and the text is today's Fajr time.
    const PrayerTimesModel model = modelWith({"04:05", "12:10", "15:30", "18:00", "19:30", "05:30", "18:00"});
    // 1718049600 is 23:00 local time, with Isha at 19:30 already passed. The answer is therefore
    // tomorrow's Fajr, shown with today's "04:05" as "4:05 AM".
    EXPECT_EQ(next(model, "Asia/Riyadh", 1718049600 /* 2024-06-10 23:00 +03 */), prayer("Fajr", "4:05 AM"));
    // Sunrise and Sunset are later than every prayer here and still never count.
    const PrayerTimesModel late = modelWith({"05:00", "06:00", "07:00", "08:00", "09:00", "22:00", "23:00"});
    // At 19:00 all five prayers (the last at 09:00) have passed, and Sunrise at 22:00 is ignored.
    // At 09:00 exactly, Isha counts as passed, so the answer is Fajr again.
    EXPECT_EQ(next(late, "Asia/Tokyo", 1718013600 /* 2024-06-10 19:00 +09 */), prayer("Fajr", "5:00 AM"));
    EXPECT_EQ(next(late, "Asia/Tokyo", 1717977600 /* 2024-06-10 09:00 +09 */), prayer("Fajr", "5:00 AM"));
}

TEST_F(NextPrayer, DaylightSavingGapAndRepeatedHour) {
    struct Case {
        const char* name;
        Timings timings;
        double epoch;
        Result expected;
    };
    // A gapped time moves forward to when the clock resumes, and the text shows that moment:
    // "02:30" becomes "3:00 AM". In the repeated hour, 01:30 means its first occurrence. At 01:45
    // EDT it has therefore passed, and the next is Dhuhr rather than a second 01:30.
    const Case cases[] = {
        // 2024-03-10 in New York has no 02:00-02:59: 02:30 becomes 03:00 EDT.
        {"in the gap",
         {"02:30", "13:10", "16:30", "19:10", "20:30"},
         1710048600 /* 00:30 EST */,
         prayer("Fajr", "3:00 AM")},
        {"after the gapped time",
         {"02:30", "13:10", "16:30", "19:10", "20:30"},
         1710054300 /* 03:05 EDT */,
         prayer("Dhuhr", "1:10 PM")},
        // From the evening before, tomorrow's Fajr falls in the gap.
        {"tomorrow in the gap",
         {"02:30", "12:10", "15:30", "17:50", "19:10"},
         1710043200 /* 03-09 23:00 EST */,
         prayer("Fajr", "3:00 AM")},
        // 2024-11-03 01:00-01:59 happens twice; 01:30 is its first occurrence (EDT, 05:30 UTC).
        {"before the first 01:30",
         {"01:30", "11:45", "14:30", "16:55", "18:15"},
         1730610900 /* 01:15 EDT */,
         prayer("Fajr", "1:30 AM")},
        {"between the two 01:30s",
         {"01:30", "11:45", "14:30", "16:55", "18:15"},
         1730612700 /* 01:45 EDT */,
         prayer("Dhuhr", "11:45 AM")},
    };
    for (const Case& test : cases)
        EXPECT_EQ(next(modelWith(test.timings), "America/New_York", test.epoch), test.expected) << test.name;
}

TEST_F(NextPrayer, UnusableTextsAreSkipped) {
    struct Case {
        const char* name;
        Timings timings;
        double epoch;  // in UTC, zone UTC
        Result expected;
    };
    constexpr double morning = dec16 + 3 * 3600;  // 03:00
    constexpr double night = dec16 + 23 * 3600;   // 23:00
    // Worked rules from these cases. Texts with seconds ("05:00:00") and texts with no colon
    // ("19") are unusable. One-digit fields, leading spaces and trailing notes are accepted.
    // Out-of-range or overflowing fields are skipped. After Isha, only tomorrow's Fajr is
    // considered: when it is unusable the answer is none, not a later prayer. An Isha at 00:00 is
    // already past at 20:00.
    const Case cases[] = {
        {"unusable Fajr before Dhuhr",
         {"05:00:00", "12:00", "15:00", "17:30", "19:00"},
         morning,
         prayer("Dhuhr", "12:00 PM")},
        {"unusable Fajr after Isha", {"05:00:00", "12:00", "15:00", "17:30", "19:00"}, night, std::nullopt},
        {"absent Fajr after Isha", {std::nullopt, "12:00", "15:00", "17:30", "19:00"}, night, std::nullopt},
        {"all five absent",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "06:00", "17:00"},
         morning,
         std::nullopt},
        {"only Fajr usable, after it",
         {"05:00", "noon", "", "x:y", "19"},
         dec16 + 6 * 3600,
         prayer("Fajr", "5:00 AM")},
        {"one-digit minute", {"5:7", "12:00", "15:00", "17:30", "19:00"}, morning, prayer("Fajr", "5:07 AM")},
        {"notes and spaces",
         {" 05:10 (+00)", "12:00 (UTC)", "15:00", "17:30", "19:00"},
         morning,
         prayer("Fajr", "5:10 AM")},
        {"hour out of range skipped",
         {"05:00", "12:00", "25:00", "17:30", "19:00"},
         dec16 + 13 * 3600,
         prayer("Maghrib", "5:30 PM")},
        {"minute out of range skipped",
         {"05:00", "12:00", "15:60", "17:30", "19:00"},
         dec16 + 13 * 3600,
         prayer("Maghrib", "5:30 PM")},
        {"negative hour skipped",
         {"05:00", "-1:00", "15:00", "17:30", "19:00"},
         dec16 + 6 * 3600,
         prayer("Asr", "3:00 PM")},
        {"huge hour skipped",
         {"05:00", "9223372036854775807:00", "15:00", "17:30", "19:00"},
         dec16 + 6 * 3600,
         prayer("Asr", "3:00 PM")},
        {"midnight Isha",
         {"05:00", "12:00", "15:00", "17:30", "00:00"},
         dec16 + 20 * 3600,
         prayer("Fajr", "5:00 AM")},
        // Tomorrow's Fajr has no time: none, rather than the start of tomorrow.
        {"Fajr out of range after Isha", {"24:00", "12:00", "15:00", "17:30", "19:00"}, night, std::nullopt},
        {"Fajr 25:99 after Isha", {"25:99", "12:00", "15:00", "17:30", "19:00"}, night, std::nullopt},
        {"Fajr 25:99 before it",
         {"25:99", "12:00", "15:00", "17:30", "19:00"},
         morning,
         prayer("Dhuhr", "12:00 PM")},
        {"minute 99 after Isha", {"05:99", "12:00", "15:00", "17:30", "19:00"}, night, std::nullopt},
        {"none a time of the day", {"25:99", "24:00", "--", "", "18:60"}, morning, std::nullopt},
        {"none a time of the day, at night", {"25:99", "24:00", "--", "", "18:60"}, night, std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(next(modelWith(test.timings), "UTC", test.epoch), test.expected) << test.name;

    // A default model has no timings at all and gives none.
    EXPECT_EQ(next(PrayerTimesModel(), "UTC", morning), std::nullopt);
}

// timeOfDay accepts hours 0 to 23 and minutes 0 to 59, with one-digit fields and trailing notes.
// Anything else, including 24:00, negative fields, and a number too large for any integer, gives
// none.
TEST_F(NextPrayer, OnlyTimesOfTheDayCount) {
    const struct {
        const char* text;
        std::optional<ClockTime> time;
    } cases[] = {
        {"00:00", ClockTime{0, 0}},
        {"23:59", ClockTime{23, 59}},
        {"05:12 (+03)", ClockTime{5, 12}},
        {"5:7", ClockTime{5, 7}},
        {"24:00", std::nullopt},
        {"25:99", std::nullopt},
        {"12:60", std::nullopt},
        {"-1:30", std::nullopt},
        {"12:-5", std::nullopt},
        {"--", std::nullopt},
        {"", std::nullopt},
        {"noon", std::nullopt},
        {"99999999999:00", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrayerTimesModel::timeOfDay(QString::fromLatin1(c.text)), c.time) << c.text;
}

// The device clock is UTC while the calendar is Istanbul. dec16 + 2 * 3600 is 02:00 UTC, which is
// 05:00 in Istanbul, so Fajr at 06:39 there is still ahead.
TEST_F(NextPrayer, ClockTextsAreReadAndShownInTheCalendarsZone) {
    const PrayerTimesModel istanbul = PrayerTimesModel(modelFixture("timings_istanbul.json")["data"]);
    TimeZone::setCurrentForTesting("UTC");
    Calendar calendar = Calendar::current();
    calendar.setTimeZone(TimeZone::named("Europe/Istanbul"));
    // 05:00 in Istanbul; Fajr is 06:39 there (03:39 on the device's clock), shown as the
    // place's own clock time, as the service wrote it.
    EXPECT_EQ(istanbul.nextPrayer(Date{dec16 + 2 * 3600}, calendar), prayer("Fajr", "6:39 AM"));
}
