// The moment at which the rows next read differently: a prayer strip time passing (as the
// strip reads it, and as the next-prayer line reads it), or a new day in the place's or the
// device's zone, whichever comes first, and always later than the moment asked about.
#include <gtest/gtest.h>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateTime.h"
#include "RiyadhModel.h"
#include "Screens/Forecast/MainViewControllerPresentation.h"

using namespace kestrova;
using kestrova::rowstest::riyadhModel;

namespace {

// Offsets from this midnight, counted with hour and minute in seconds, read directly as wall-clock
// times in Riyadh (UTC+3), so 15 * hour + 14 * minute is Asr at 15:14.
constexpr double riyadhMidnight = 1718053200;  // 2024-06-11 00:00 +03:00
constexpr double hour = 3600, minute = 60;

// Every test here overrides both the clock and the device's zone, so TearDown puts both back;
// otherwise a fake time or zone would leak into later tests in the same binary.
class NextChangeRowsTest : public ::testing::Test {
protected:
    void TearDown() override {
        Clock::resetForTesting();
        TimeZone::setCurrentForTesting(QString());
    }
};

TEST_F(NextChangeRowsTest, TheNextPrayerTimeOrTheFirstNewDay) {
    // device is the zone the device is set to, prayers says whether the model carries timings,
    // fajr is the Fajr string as the model holds it, and expected is the epoch second
    // nextChangeAfter must return for the moment after.
    struct Case {
        const char* what;
        const char* device;
        bool prayers;
        const char* fajr;
        double after;
        double expected;
    };
    // Worked zone cases: a UTC device reaches its midnight 3 hours after Riyadh's, at
    // riyadhMidnight + 27 * hour, so Riyadh's midnight at + 24 * hour wins; a Dubai device (UTC+4)
    // reaches it one hour before Riyadh's, at + 23 * hour. Isha is 20:13, so at 20:30 no prayer
    // time is left that day. The "exactly at Asr" case shows the result is strictly later than the
    // moment asked about.
    const Case cases[] = {
        {"after Dhuhr: Asr", "Asia/Riyadh", true, "03:34", riyadhMidnight + 12 * hour + 41 * minute,
         riyadhMidnight + 15 * hour + 14 * minute},
        {"exactly at Asr: Maghrib", "Asia/Riyadh", true, "03:34", riyadhMidnight + 15 * hour + 14 * minute,
         riyadhMidnight + 18 * hour + 43 * minute},
        {"after midnight: Fajr", "Asia/Riyadh", true, "03:34", riyadhMidnight + minute,
         riyadhMidnight + 3 * hour + 34 * minute},
        {"after Isha: Riyadh's midnight", "Asia/Riyadh", true, "03:34",
         riyadhMidnight + 20 * hour + 30 * minute, riyadhMidnight + 24 * hour},
        {"after Isha, device in UTC: Riyadh's midnight comes first", "UTC", true, "03:34",
         riyadhMidnight + 20 * hour + 30 * minute, riyadhMidnight + 24 * hour},
        {"after Isha, device in Dubai: the device's day ends first", "Asia/Dubai", true, "03:34",
         riyadhMidnight + 20 * hour + 30 * minute, riyadhMidnight + 23 * hour},
        {"no prayer times: the device's midnight", "Asia/Riyadh", false, "", riyadhMidnight + 12 * hour,
         riyadhMidnight + 24 * hour},
        // The strip reads "03:34 (+03)" as 03:00, the next-prayer line as 03:34: both count.
        {"a time with a note, as the strip reads it", "Asia/Riyadh", true, "03:34 (+03)",
         riyadhMidnight + 2 * hour + 50 * minute, riyadhMidnight + 3 * hour},
        {"a time with a note, as the next prayer reads it", "Asia/Riyadh", true, "03:34 (+03)",
         riyadhMidnight + 3 * hour + 10 * minute, riyadhMidnight + 3 * hour + 34 * minute},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The device zone is set before the presentation is built and updated, so anything it
        // reads from the device zone during update already sees this case's zone.
        TimeZone::setCurrentForTesting(QString::fromLatin1(c.device));
        MainViewControllerPresentation presentation;
        // The clock is set to the asked moment before update, so any "now" read while building
        // rows matches the moment later passed to nextChangeAfter.
        Clock::setForTesting(Date{c.after});
        // The model's zone is always Riyadh; only the device zone, whether prayer times exist and
        // the Fajr string change from case to case.
        presentation.update(riyadhModel(c.prayers, QStringLiteral("Asia/Riyadh"), QString::fromLatin1(c.fajr)), {}, false);
        // Exact equality on doubles holds because every expected value is a whole number of
        // seconds.
        EXPECT_EQ(presentation.nextChangeAfter(Date{c.after}).timeIntervalSince1970, c.expected);
    }
}

// A presentation that has no model yet, and one updated with an empty WeatherModel, must still
// report the device's next midnight, so a refresh that is starting does not stop the rows from
// rolling over to a new day.
TEST_F(NextChangeRowsTest, TheEmptyRowsOfAStartingRefreshStillEndAtMidnight) {
    TimeZone::setCurrentForTesting(QStringLiteral("Asia/Riyadh"));
    MainViewControllerPresentation presentation;
    EXPECT_EQ(presentation.nextChangeAfter(Date{riyadhMidnight + hour}).timeIntervalSince1970,
              riyadhMidnight + 24 * hour);
    presentation.update(WeatherModel{}, {}, false);
    // Asked at exactly midnight, the answer is the following midnight at + 48 * hour and not the
    // same instant.
    EXPECT_EQ(presentation.nextChangeAfter(Date{riyadhMidnight + 24 * hour}).timeIntervalSince1970,
              riyadhMidnight + 48 * hour);
}

}  // namespace
