/*
 * Sets the interface language through user defaults and checks that method names, air-quality
 * words, prayer names and time text follow it. Each test sets its language first. TearDown removes
 * the setting, reloads, and clears the test time zone, so later tests start from the defaults.
 */
#include <gtest/gtest.h>

#include <QVariantList>

#include "Data/CalculationMethod.h"
#include "Data/PollutionModel.h"
#include "Data/PrayerTimesModel.h"
#include "ModelTestSupport.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"

using namespace kestrova;

namespace {

// Runs with the interface language set through "AppleLanguages", as the language sheet does.
class InterfaceLanguage : public ::testing::Test {
protected:
    // Stores a one-element list under "AppleLanguages" and then calls reload, so lookups made
    // afterwards read the new language.
    void setLanguage(const char* code) {
        UserDefaults::standard().setObject(QVariantList{QString::fromLatin1(code)}, "AppleLanguages");
        Localization::reload();
    }
    void TearDown() override {
        UserDefaults::standard().removeObject("AppleLanguages");
        Localization::reload();
        // Clears the zone that TimeTextKeepsLatinDigitsInArabic sets.
        TimeZone::setCurrentForTesting(QString());
    }
};

}  // namespace

TEST_F(InterfaceLanguage, MethodNamesInArabic) {
    setLanguage("ar");
    EXPECT_EQ(CalculationMethod(CalculationMethod::ummAlQura).displayName(),
              QString::fromUtf8("جامعة أم القرى، مكة المكرمة"));
    EXPECT_EQ(CalculationMethod(CalculationMethod::muslimWorldLeague).displayName(),
              QString::fromUtf8("رابطة العالم الإسلامي"));
    for (const CalculationMethod& method : CalculationMethod::pickerOrder()) {
        const QString name = method.displayName();
        EXPECT_FALSE(name.isEmpty()) << method.rawValue();
        // A display name equal to the English key means no Arabic entry was found; pickerOrder
        // covers all 15 methods.
        EXPECT_NE(name, method.englishName()) << "no Arabic name for " << method.englishName().toStdString();
    }
}

TEST_F(InterfaceLanguage, MethodNamesInEnglishAreTheKeys) {
    setLanguage("en");
    for (const CalculationMethod& method : CalculationMethod::allCases())
        EXPECT_EQ(method.displayName(), method.englishName());
}

TEST_F(InterfaceLanguage, AirQualityWordsAndPrayerNamesInArabic) {
    setLanguage("ar");
    // Each of the aqi values 1 through 5 must have a description whose translation differs from
    // its key.
    for (qint64 aqi = 1; aqi <= 5; ++aqi) {
        PollutionModel p;
        p.aqi = aqi;
        EXPECT_NE(L(p.aqiDescription()), p.aqiDescription()) << aqi;
    }
    EXPECT_EQ(L("Fajr"), QString::fromUtf8("الفجر"));
    EXPECT_EQ(L("Isha"), QString::fromUtf8("العشاء"));
}

TEST_F(InterfaceLanguage, TimeTextKeepsLatinDigitsInArabic) {
    TimeZone::setCurrentForTesting("Asia/Riyadh");
    const Date fajr{1718066040};  // 2024-06-11 03:34 +03
    const Date isha{1718125980};  // 2024-06-11 20:13 +03
    setLanguage("en");
    EXPECT_EQ(PrayerTimesModel::timeText(fajr), QString("3:34 AM"));
    EXPECT_EQ(PrayerTimesModel::timeText(isha), QString("8:13 PM"));
    setLanguage("ar");
    // The digits stay Latin in Arabic; only the marker after the time changes.
    EXPECT_EQ(PrayerTimesModel::timeText(fajr), QString::fromUtf8("3:34 ص"));
    EXPECT_EQ(PrayerTimesModel::timeText(isha), QString::fromUtf8("8:13 م"));

    // The next prayer of an Arabic interface carries the same Latin-digit text.
    const PrayerTimesModel riyadh(modelFixture("timings_riyadh.json")["data"]);
    Calendar calendar = Calendar::current();
    calendar.setTimeZone(TimeZone::named("Asia/Riyadh"));
    // 1718100000 is 33,960 s (9 h 26 min) after the Fajr moment above, so it is 13:00 in Riyadh,
    // and the fixture's next prayer is Asr.
    EXPECT_EQ(riyadh.nextPrayer(Date{1718100000}, calendar),
              (std::pair{QString("Asr"), QString::fromUtf8("3:14 م")}));
}
