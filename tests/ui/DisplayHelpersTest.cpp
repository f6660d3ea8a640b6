// The display helpers as tables, in English and Arabic and on devices in several zones.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "Platform/Foundation/DateTime.h"
#include "Platform/UI/Fonts.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/StackView.h"
#include "Screens/Common/DisplayHelpers.h"

using namespace kestrova;

namespace {

// A device: interface language, system locale and zone.
struct Device {
    // Stored by use as the only entry of the preferred-languages list.
    QString language;  // "en" or "ar"
    QString systemLocale;
    QString zone;
};

// Each test switches devices through use. TearDown removes the language list and empties the test
// locale and zone, so later tests, with or without this fixture, start from the defaults.
class DisplayHelpersTest : public ::testing::Test {
protected:
    void use(const Device& d) {
        // The second argument is a one-entry list of the system locale with its underscore turned
        // into a hyphen: en_US gives en-US.
        Locale::setSystemForTesting(d.systemLocale, {QString(d.systemLocale).replace('_', '-')});
        UserDefaults::standard().setObject(QVariantList{d.language}, "AppleLanguages");
        Localization::reload();
        TimeZone::setCurrentForTesting(d.zone);
    }
    void TearDown() override {
        UserDefaults::standard().removeObject("AppleLanguages");
        Locale::setSystemForTesting(QString(), {});
        Localization::reload();
        TimeZone::setCurrentForTesting(QString());
    }
};

// Fails on Arabic-Indic (U+0660–0669) or Extended Arabic-Indic (U+06F0–06F9) digits; any other
// character passes, Arabic letters included. The pattern is compiled once.
bool hasOnlyLatinDigits(const QString& s) {
    static const QRegularExpression foreign(QStringLiteral("[\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]"));
    return !s.contains(foreign);
}

// Zones on both sides of UTC, as far as Kiritimati's UTC+14, so a text that used the device zone
// rather than UTC would differ in at least one row.
const Device kEnglishDevices[] = {
    {"en", "en_US", "UTC"},           {"en", "en_US", "America/New_York"},
    {"en", "en_US", "Asia/Tokyo"},    {"en", "en_US", "Pacific/Kiritimati"},
    {"en", "en_GB", "Europe/London"},
};

// Every expectation is the UTC reading. Epoch 0 is midnight on 1 January 1970, and 46800 s is 13 ×
// 3600, so 13:00 reads '13' and '1 PM', and 300 s later it reads '1:05 PM'. 1700000000 s falls at
// 22:13 UTC on 14 November 2023.
TEST_F(DisplayHelpersTest, EpochTextsShowThePlaceTimeWhateverTheDeviceZone) {
    for (const Device& d : kEnglishDevices) {
        SCOPED_TRACE(d.zone.toStdString());
        use(d);
        EXPECT_EQ(timeText(0), "12:00 AM");
        EXPECT_EQ(dateTimeText(0), QString::fromUtf8("12:00 AM  \u2022  1 Jan 1970"));
        EXPECT_EQ(hour24Text(46800), "13");
        EXPECT_EQ(hourText(46800), "1 PM");
        EXPECT_EQ(timeText(46800 + 5 * 60), "1:05 PM");
        EXPECT_EQ(hour24Text(0), "00");
        EXPECT_EQ(formattedGMT(1700000000, "yyyy-MM-dd HH:mm"), "2023-11-14 22:13");
    }
}

TEST_F(DisplayHelpersTest, ArabicEpochTextsKeepLatinDigitsAndUseTheLocalizedDayHalves) {
    // The second device keeps an English system locale under the Arabic interface, and still
    // expects the L marks and Latin digits.
    for (const Device& d : {Device{"ar", "ar_SA", "Asia/Riyadh"}, Device{"ar", "en_US", "UTC"}}) {
        SCOPED_TRACE(d.systemLocale.toStdString());
        use(d);
        const QString am = L("AM"), pm = L("PM");
        // Without this guard, a missing Arabic table would make L return the keys, and the checks
        // below would pass with English marks.
        ASSERT_NE(am, "AM");  // the Arabic table is in use
        EXPECT_EQ(timeText(0), "12:00 " + am);
        EXPECT_EQ(hourText(46800), "1 " + pm);
        EXPECT_EQ(hour24Text(46800), "13");
        const QString dt = dateTimeText(0);
        // The Gregorian date, not the locale's own calendar, with Latin digits.
        EXPECT_TRUE(dt.startsWith("12:00 " + am + QString::fromUtf8("  \u2022  1 "))) << dt.toStdString();
        // Only the start and the year are fixed; the month name between them is left unchecked.
        EXPECT_TRUE(dt.endsWith(" 1970")) << dt.toStdString();
        EXPECT_TRUE(hasOnlyLatinDigits(dt)) << dt.toStdString();
    }
}

TEST_F(DisplayHelpersTest, PrayerTimesBecomeTwelveHourTextsAndOtherTextsStay) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Well-formed HH:mm, with at most a trailing zone in parentheses, is converted: '00:05' is
    // hour 0 and becomes '12:05 AM'. Anything out of range, such as '24:00' or '00:60', or with
    // other extra characters before or after, comes back unchanged.
    const Case cases[] = {
        {"05:12 (+03)", "5:12 AM"},
        {"18:40", "6:40 PM"},
        {"00:05", "12:05 AM"},
        {"12:00 (EET)", "12:00 PM"},
        {"--", "--"},
        {"", ""},
        {"5 12", "5 12"},
        {"25:70", "25:70"},
        {"not a time", "not a time"},
        // The service writes two digits each; the strict parser also takes these forms.
        {"23:59", "11:59 PM"},
        {"005:12", "5:12 AM"},
        {"5:12", "5:12 AM"},
        {"\u0660\u0665:\u0661\u0662", "5:12 AM"},
        {"24:00", "24:00"},
        {"00:60", "00:60"},
        {"05:2", "05:2"},
        {" 05:12", " 05:12"},
        {"+5:12", "+5:12"},
        {"05:12:30", "05:12:30"},
    };
    for (const Device& d : kEnglishDevices) {
        // Only the en_US rows run, so every mark is the plain 'AM' or 'PM' whatever the zone.
        if (d.systemLocale != "en_US") continue;
        use(d);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.in) + " in " + d.zone.toStdString());
            // The expected text is the same in every zone, since the input is already a wall-clock
            // time.
            EXPECT_EQ(prayerTimeText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
        }
    }
}

TEST_F(DisplayHelpersTest, PrayerTimesUseTheLocalesOwnDayHalves) {
    // British English writes them in lower case; the epoch texts' localized marks are not used.
    use({"en", "en_GB", "Europe/London"});
    EXPECT_EQ(prayerTimeText("18:40"), "6:40 pm");
    EXPECT_EQ(timeText(0), "12:00 AM");
}

TEST_F(DisplayHelpersTest, ArabicPrayerTimesKeepLatinDigits) {
    use({"ar", "ar_SA", "Asia/Riyadh"});
    const QString morning = prayerTimeText("05:12 (+03)");
    const QString evening = prayerTimeText("18:40");
    // '5:12 ' and '6:40 ' are five characters each, so mid(5) further down leaves only the two
    // marks.
    EXPECT_TRUE(morning.startsWith("5:12 ")) << morning.toStdString();
    EXPECT_TRUE(evening.startsWith("6:40 ")) << evening.toStdString();
    EXPECT_TRUE(hasOnlyLatinDigits(morning));
    // The marks are the locale's own and tell morning from evening.
    EXPECT_NE(morning.mid(5), evening.mid(5));
    EXPECT_EQ(prayerTimeText("--"), "--");
}

TEST_F(DisplayHelpersTest, TextsFollowEachSwitchOfLanguageLocaleAndZone) {
    // The formatters made for one device are kept; each switch must still show its own texts.
    for (int round = 0; round < 2; ++round) {
        // A second round comes back to each device after the others, so a formatter kept from the
        // first visit must give the same texts again.
        SCOPED_TRACE(round);
        use({"en", "en_US", "America/New_York"});
        EXPECT_EQ(timeText(46800), "1:00 PM");
        EXPECT_EQ(prayerTimeText("18:40"), "6:40 PM");
        use({"ar", "ar_SA", "Asia/Riyadh"});
        const QString am = L("AM");
        ASSERT_NE(am, "AM");
        EXPECT_EQ(timeText(0), "12:00 " + am);
        const QString evening = prayerTimeText("18:40");
        EXPECT_TRUE(evening.startsWith("6:40 ")) << evening.toStdString();
        EXPECT_NE(evening, "6:40 PM");
        use({"en", "en_GB", "Europe/London"});
        EXPECT_EQ(prayerTimeText("18:40"), "6:40 pm");
        EXPECT_EQ(hourText(46800), "1 PM");
        EXPECT_EQ(hour24Text(46800), "13");
    }
}

// Epoch 0 is Thursday 00:00 UTC. Five hours behind, in New York, it is still Wednesday; nine
// ahead, in Tokyo, it is Thursday 09:00. 15 × 3600 s later, Tokyo's clock reaches midnight, which
// makes it Friday, and three days after Thursday is Sunday.
TEST_F(DisplayHelpersTest, WeekdayFollowsTheDeviceZone) {
    struct Case {
        Device device;
        qint64 epoch;
        const char* expected;
    };
    // The ar_SA rows repeat the UTC and New York cases for epoch 0.
    const Case cases[] = {
        {{"en", "en_US", "UTC"}, 0, "Thu"},
        {{"en", "en_US", "America/New_York"}, 0, "Wed"},
        {{"en", "en_US", "Asia/Tokyo"}, 0, "Thu"},
        {{"en", "en_US", "Asia/Tokyo"}, 15 * 3600, "Fri"},
        {{"en", "en_US", "UTC"}, 3 * 86400, "Sun"},
        {{"ar", "ar_SA", "UTC"}, 0, "\u0627\u0644\u062e\u0645\u064a\u0633"},
        {{"ar", "ar_SA", "America/New_York"}, 0, "\u0627\u0644\u0623\u0631\u0628\u0639\u0627\u0621"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.zone.toStdString() + " " + std::to_string(c.epoch));
        use(c.device);
        EXPECT_EQ(weekdayName(c.epoch), QString::fromUtf8(c.expected));
    }
}

// The list runs Sunday to Saturday; for Arabic, only its length and its two ends are checked.
TEST_F(DisplayHelpersTest, WeekdayNamesAreLocalizedSundayFirst) {
    use({"en", "en_US", "UTC"});
    EXPECT_EQ(weekdayShortNames(), (QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    use({"ar", "ar_SA", "UTC"});
    const QStringList ar = weekdayShortNames();
    ASSERT_EQ(ar.size(), 7);
    EXPECT_EQ(ar.front(), QString::fromUtf8("\u0627\u0644\u0623\u062d\u062f"));
    EXPECT_EQ(ar.back(), QString::fromUtf8("\u0627\u0644\u0633\u0628\u062a"));
}

// Halves go away from zero (2.5 to 3, -0.5 to -1), and results that round to zero print '0'
// without a sign. 1e12f is stored as 999999995904 and all its digits are printed. NaN, infinity
// and a value as large as 3e19 give '-'.
TEST(DisplayHelpers, RoundedTextRoundsHalvesAwayFromZero) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {2.5f, "3"},  {-2.5f, "-3"}, {-0.4f, "0"},   {21.49f, "21"},   {21.5f, "22"},           {0.0f, "0"},
        {-0.0f, "0"}, {-0.5f, "-1"}, {39.99f, "40"}, {-12.51f, "-13"}, {1e12f, "999999995904"},
    };
    for (const Case& c : cases) EXPECT_EQ(roundedText(c.value), c.text) << c.value;
    EXPECT_EQ(roundedText(std::numeric_limits<float>::quiet_NaN()), "-");
    EXPECT_EQ(roundedText(std::numeric_limits<float>::infinity()), "-");
    EXPECT_EQ(roundedText(3e19f), "-");
}

// Each sector's first and last degree is listed: N runs to 11, NNE from 12 to 34, and so on round
// to N again from 350. 360, -10 and 720 also read N.
TEST(DisplayHelpers, WindDirectionSectorsAreTheFixedRanges) {
    struct Case {
        qint64 degrees;
        const char* name;
    };
    const Case cases[] = {
        {11, "N"},    {12, "NNE"}, {34, "NNE"},  {35, "NE"},   {56, "NE"},  {57, "ENE"},
        {79, "ENE"},  {80, "E"},   {101, "E"},   {102, "ESE"}, {124, "SE"}, {146, "SE"},
        {169, "SSE"}, {170, "S"},  {191, "S"},   {214, "SSW"}, {215, "SW"}, {237, "WSW"},
        {259, "W"},   {281, "W"},  {304, "WNW"}, {305, "NW"},  {326, "NW"}, {349, "NNW"},
        {350, "N"},   {360, "N"},  {-10, "N"},   {0, "N"},     {720, "N"},
    };
    for (const Case& c : cases) EXPECT_EQ(windDirectionName(c.degrees), c.name) << c.degrees;
}

// The ranges are each a quarter wide, starting at 0, 0.25, 0.5 and 0.75, and each includes its
// lower end; 1.0, negatives, values above 1 and NaN get no name. Both languages are run, and the
// Arabic names must differ from their keys.
TEST_F(DisplayHelpersTest, MoonPhasesCoverTheCycleAndNothingElse) {
    struct Case {
        float fraction;
        const char* key;  // nullptr: none
    };
    const Case cases[] = {
        {0.0f, "New Moon"},
        {0.2499f, "New Moon"},
        {0.25f, "First Quarter"},
        {0.5f, "Full Moon"},
        {0.74f, "Full Moon"},
        {0.75f, "Last Quarter"},
        {0.999f, "Last Quarter"},
        {1.0f, nullptr},
        {-0.1f, nullptr},
        {1.5f, nullptr},
        {std::numeric_limits<float>::quiet_NaN(), nullptr},
    };
    for (const Device& d : {Device{"en", "en_US", "UTC"}, Device{"ar", "ar_SA", "UTC"}}) {
        use(d);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.fraction) + " " + d.language.toStdString());
            const std::optional<QString> name = moonPhaseName(c.fraction);
            if (!c.key) {
                EXPECT_FALSE(name.has_value());
                continue;
            }
            ASSERT_TRUE(name.has_value());
            EXPECT_EQ(*name, L(c.key));
            if (d.language == "ar") {
                EXPECT_NE(*name, c.key);  // translated
            }
        }
    }
}

// Only the family may change: each label's point size, the fractional 21.5 among them, must come
// through exactly.
TEST(DisplayHelpers, AppFontChangesTheFaceOfEveryLabelAndKeepsItsSize) {
    registerAppFonts();
    // Without the registered face, every family check below would compare against a fallback.
    ASSERT_TRUE(fontNamed(kAppFontName, 12).has_value()) << "the interface font is not registered";
    // A label inside a stack inside a card, a label inside a label, and a button's title.
    View card;
    auto* stack = new StackView();
    card.addSubview(stack);
    auto* inStack = new Label("in stack");
    inStack->setFont(systemFont(13));
    stack->addArrangedSubview(inStack);
    auto* outer = new Label("outer");
    outer->setFont(systemFont(21.5));
    card.addSubview(outer);
    auto* inner = new Label("inner");
    inner->setFont(systemFont(9));
    outer->addSubview(inner);
    auto* button = new Button(ButtonType::System);
    button->setTitle("Go");
    button->titleLabel()->setFont(systemFont(17));
    card.addSubview(button);
    auto* search = new SearchBar();
    const QFont fieldFont = search->searchTextField()->font();
    card.addSubview(search);

    applyAppFont(&card);

    // QFontInfo gives the family the font actually resolves to, so a request that fell back to
    // another face would not match.
    const QString family = QFontInfo(*fontNamed(kAppFontName, 12)).family();
    for (auto [label, size] :
         {std::pair{inStack, 13.0}, {outer, 21.5}, {inner, 9.0}, {button->titleLabel(), 17.0}}) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(QFontInfo(label->font()).family(), family);
        EXPECT_DOUBLE_EQ(fontPointSize(label->font()), size);
    }
    // Not a label: left alone.
    EXPECT_EQ(search->searchTextField()->font(), fieldFont);
}

TEST(DisplayHelpers, TheInterfaceFontByItsNameIsTheAppFontItself) {
    registerAppFonts();
    // Spelled alike, the two share every face the text engine loads for them; a list spelled
    // otherwise (font substitutes come back in lower case) would load each face twice.
    for (qreal size : {10.0, 14.0, 42.0}) {
        const std::optional<QFont> named = fontNamed(kAppFontName, size);
        ASSERT_TRUE(named.has_value());
        EXPECT_EQ(named->families(), appFont(size).families());
        EXPECT_EQ(*named, appFont(size));
        EXPECT_EQ(fontNamed(kAppFontName, size), named);  // asked again
    }
    // Asked twice: the second lookup must also find nothing.
    EXPECT_FALSE(fontNamed("No Such Face Anywhere", 12).has_value());
    EXPECT_FALSE(fontNamed("No Such Face Anywhere", 12).has_value());
}

// An image view and a search bar hold no Label, so neither their fonts nor the root's may change.
// A null root is passed as well and must be accepted.
TEST(DisplayHelpers, AppFontOnATreeWithoutLabelsChangesNothing) {
    View root;
    auto* image = new ImageView();
    root.addSubview(image);
    auto* search = new SearchBar();
    root.addSubview(search);
    const QFont before = search->searchTextField()->font();
    const QFont rootFont = root.font();
    applyAppFont(&root);
    applyAppFont(nullptr);
    EXPECT_EQ(search->searchTextField()->font(), before);
    EXPECT_EQ(root.font(), rootFont);
}

}  // namespace
