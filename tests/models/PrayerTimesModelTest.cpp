/*
 * Checks how PrayerTimesModel reads the data member of a prayer-times answer, and how
 * readClockText parses one clock text. Recorded answers in an older and a newer shape are mapped
 * field by field. Odd or missing members leave single fields absent rather than failing the whole
 * model. A table of texts fixes exactly which clock forms parse and which give nothing.
 */
#include <gtest/gtest.h>

#include "Data/PrayerTimesModel.h"
#include "ModelTestSupport.h"

using namespace kestrova;

namespace {

// The fixtures hold whole answers, and the model is built from their data member only, which is
// where the answers carry timings and date.
PrayerTimesModel modelOfAnswer(const char* name) { return PrayerTimesModel(modelFixture(name)["data"]); }

}  // namespace

TEST(PrayerTimesModel, MapsAnOlderAnswerWithTextNumbers) {
    const PrayerTimesModel riyadh = modelOfAnswer("timings_riyadh.json");
    PrayerTimings timings;
    timings.Fajr = "03:34";
    timings.Dhuhr = "11:51";
    timings.Asr = "15:14";
    timings.Maghrib = "18:43";
    timings.Isha = "20:13";
    timings.Sunrise = "04:59";
    timings.Sunset = "18:43";
    EXPECT_EQ(riyadh.timings, timings);

    HijriDate hijri;
    hijri.date = "05-12-1445";
    hijri.monthDay = "05";
    hijri.day = QString::fromUtf8("الثلاثاء");
    hijri.month = QString::fromUtf8("ذوالحجة");
    hijri.year = "1445";
    ASSERT_TRUE(riyadh.date.has_value());
    EXPECT_EQ(riyadh.date->hijri, hijri);
}

TEST(PrayerTimesModel, NewerAnswerKeepsNotesAndDropsNumbersWhereTextIsExpected) {
    const PrayerTimesModel istanbul = modelOfAnswer("timings_istanbul.json");
    ASSERT_TRUE(istanbul.timings.has_value());
    // The note after the time stays in the stored text; taking the clock out of it is left to
    // readClockText.
    EXPECT_EQ(istanbul.timings->Fajr, "06:39 (+03)");
    EXPECT_EQ(istanbul.timings->Isha, "19:11 (+03)");
    ASSERT_TRUE(istanbul.date && istanbul.date->hijri);
    const HijriDate& hijri = *istanbul.date->hijri;
    EXPECT_EQ(hijri.date, "25-06-1447");
    EXPECT_EQ(hijri.month, QString::fromUtf8("جُمادى الآخرة"));
    // "day" and "year" come as numbers in newer answers and are not text.
    EXPECT_FALSE(hijri.monthDay.has_value());
    EXPECT_FALSE(hijri.year.has_value());
}

// An absent JSON gives neither timings nor a date. Any JSON given, even one that is not an object,
// gives present but empty timings and an empty Hijri date.
TEST(PrayerTimesModel, AbsentAndOddDataMembers) {
    const PrayerTimesModel absent{std::optional<JSON>()};
    EXPECT_FALSE(absent.timings.has_value());
    EXPECT_FALSE(absent.date.has_value());

    const PrayerTimesModel blank(JSON::parse("{}"));
    ASSERT_TRUE(blank.timings && blank.date && blank.date->hijri);
    EXPECT_EQ(*blank.timings, PrayerTimings());
    EXPECT_EQ(*blank.date->hijri, HijriDate());

    struct Case {
        const char* data;
        PrayerTimings timings;
        HijriDate hijri;
    };
    PrayerTimings onlyAsr;
    onlyAsr.Asr = "15:14";
    HijriDate onlyDate;
    onlyDate.date = "01-01-1447";
    // A member is taken only when it is a JSON string. A number, null, an array or an object
    // leaves that field absent, and a timings array reads like an empty object.
    const Case cases[] = {
        // The service's 400 answer carries a text where the object should be.
        {R"("Please specify a valid latitude and longitude.")", {}, {}},
        {R"({"timings":{"Fajr":334,"Dhuhr":null,"Asr":"15:14","Maghrib":["18:43"],"Isha":{}}})", onlyAsr, {}},
        {R"({"timings":[],"date":{"hijri":{"date":"01-01-1447","weekday":"Tuesday","month":12,"year":1447}}})",
         {},
         onlyDate},
        {R"({"date":{"gregorian":{"date":"16-12-2025"}}})", {}, {}},
    };
    for (const Case& test : cases) {
        const PrayerTimesModel model(JSON::parse(test.data));
        ASSERT_TRUE(model.timings && model.date && model.date->hijri) << test.data;
        EXPECT_EQ(*model.timings, test.timings) << test.data;
        EXPECT_EQ(*model.date->hijri, test.hijri) << test.data;
    }
}

TEST(PrayerTimesModel, ReadsClockTexts) {
    struct Case {
        const char* text;
        std::optional<ClockTime> time;
    };
    // The text is trimmed and cut at its first space, which drops a note. It must then split at
    // colons into exactly two pieces once empty pieces are skipped. Each piece is an optional sign
    // followed by ASCII digits and must fit in qint64, and hours and minutes get no range check.
    // For "  13:04   (EET)" this gives "13:04", then 13 and 4. "03:34:00" has three pieces and "05
    // :30" keeps only "05", so both give nothing.
    const Case cases[] = {
        {"03:34", ClockTime{3, 34}},
        {"06:39 (+03)", ClockTime{6, 39}},
        {"  13:04   (EET)", ClockTime{13, 4}},
        {"5:7", ClockTime{5, 7}},
        {"13::04", ClockTime{13, 4}},
        {":13:04:", ClockTime{13, 4}},
        {"+05:-07", ClockTime{5, -7}},
        {"25:61", ClockTime{25, 61}},
        {"0009223372036854775807:0", ClockTime{Q_INT64_C(9223372036854775807), 0}},
        {"-9223372036854775808:0", ClockTime{std::numeric_limits<qint64>::min(), 0}},
        {"9223372036854775808:00", std::nullopt},
        {"03:34:00", std::nullopt},
        {"0334", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {":", std::nullopt},
        {"+:30", std::nullopt},
        {"05:3a", std::nullopt},
        {"05:3.5", std::nullopt},
        {"05 :30", std::nullopt},
        {"\xd9\xa0\xd9\xa5:\xd9\xa3\xd9\xa0", std::nullopt},  // Arabic-Indic digits are not ASCII digits
        {"05:30\t(+03)", std::nullopt},                       // only the space character separates
        {"\xef\xbc\x90\xef\xbc\x95:30", std::nullopt},        // full-width digits
    };
    for (const Case& test : cases)
        EXPECT_EQ(PrayerTimesModel::readClockText(QString::fromUtf8(test.text)), test.time) << test.text;
}
