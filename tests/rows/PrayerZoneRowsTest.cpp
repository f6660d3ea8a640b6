// The header's next prayer and the prayer strip's items go by the place's zone, which the
// model carries, and not by the zone the device is set to.
#include <gtest/gtest.h>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Label.h"
#include "RiyadhModel.h"
#include "Screens/Forecast/Cells/PrayerTimeColors.h"
#include "Screens/Forecast/Cells/TimeCollectionViewCell.h"
#include "Screens/Forecast/MainViewControllerPresentation.h"

using namespace kestrova;
using kestrova::rowstest::riyadhModel;

namespace {

// The separator between the prayer's name and its time in the header line: a bullet with a space
// on each side.
const QString bullet = QString::fromUtf8(" \u2022 ");

// Takes the nextPrayer of the first row holding a WeatherCellPresentation; with no such row it
// returns nullopt, so the comparison in a test fails instead of crashing.
std::optional<QString> nextPrayerLine(const MainViewControllerPresentation& p) {
    for (const PresentationRow& row : p.rows)
        if (const auto* header = row.as<WeatherCellPresentation>()) return header->nextPrayer;
    return std::nullopt;
}

// Yields an empty list when prayerIndex is negative, when that row holds no
// TimeTableCellPresentation, or when its sections are unset.
QList<TimeCollectionCellPresentation> prayerItems(const MainViewControllerPresentation& p) {
    if (p.prayerIndex < 0) return {};
    const auto* strip = p.rows[p.prayerIndex].as<TimeTableCellPresentation>();
    return strip && strip->sections ? *strip->sections : QList<TimeCollectionCellPresentation>{};
}

// The clock is fixed in SetUp for every test, and the one presentation member is updated again on
// each loop iteration instead of being rebuilt.
class PrayerZoneRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 2024-06-11 09:41 UTC: 12:41 in Riyadh.
        Clock::setForTesting(Date{1718098860});
    }
    void TearDown() override {
        Clock::resetForTesting();
        TimeZone::setCurrentForTesting(QString());
    }
    MainViewControllerPresentation presentation;
};

// At 12:41 in Riyadh, Dhuhr at 11:51 has passed and Asr at 15:14 is next. The line must show 3:14
// PM on a UTC device (09:41 locally), on a Riyadh device and on a Bogota device (UTC-5).
TEST_F(PrayerZoneRowsTest, TheHeaderNamesThePlacesNextPrayerOnEveryDevice) {
    for (const char* device : {"UTC", "Asia/Riyadh", "America/Bogota"}) {
        SCOPED_TRACE(device);
        TimeZone::setCurrentForTesting(QString::fromLatin1(device));
        presentation.update(riyadhModel(true, QStringLiteral("Asia/Riyadh")), {}, false);
        EXPECT_EQ(nextPrayerLine(presentation), L("Next prayer") + ": " + L("Asr") + bullet + "3:14 PM");
        // Each prayer item carries the place's zone for its passed/upcoming colours.
        const QList<TimeCollectionCellPresentation> items = prayerItems(presentation);
        // There is one item for each of the six timings riyadhModel sets, Sunrise included.
        ASSERT_EQ(items.size(), 6);
        for (const TimeCollectionCellPresentation& item : items)
            EXPECT_EQ(item.timeZone, QString("Asia/Riyadh"));
    }
}

// With no zone on the model, a UTC device reads 09:41, so Dhuhr at 11:51 is still ahead and is
// named instead of Asr.
TEST_F(PrayerZoneRowsTest, AModelWithoutAZoneKeepsTheDevicesClock) {
    TimeZone::setCurrentForTesting(QStringLiteral("UTC"));
    presentation.update(riyadhModel(true, std::nullopt), {}, false);
    EXPECT_EQ(nextPrayerLine(presentation), L("Next prayer") + ": " + L("Dhuhr") + bullet + "11:51 AM");
    // If prayerItems comes back empty this loop checks nothing; the header check above is what
    // proves the strip reads the device clock.
    for (const TimeCollectionCellPresentation& item : prayerItems(presentation)) EXPECT_FALSE(item.timeZone);
    // Hourly items carry no zone.
    for (const PresentationRow& row : presentation.rows) {
        const auto* strip = row.as<TimeTableCellPresentation>();
        // The hourly strip is picked out by its localized title; other strips, the prayer strip
        // among them, are skipped.
        if (!strip || strip->title != L("24 Hourly Forecast")) continue;
        for (const TimeCollectionCellPresentation& item :
             strip->sections.value_or(QList<TimeCollectionCellPresentation>{})) {
            EXPECT_FALSE(item.timeZone);
        }
    }
}

TEST_F(PrayerZoneRowsTest, AStripItemIsPassedOrUpcomingOnThePlacesClock) {
    // 12:41 in Riyadh, 09:41 on a UTC device: Dhuhr at 11:51 has passed in Riyadh.
    TimeZone::setCurrentForTesting(QStringLiteral("UTC"));
    Clock::setForTesting(Date{1718098860});
    // One cell is reused for every case; each pass replaces its presentation and calls configure
    // again, so the colour reflects only the current case.
    std::unique_ptr<TimeCollectionViewCell> cell(TimeCollectionViewCell::fromPrototype());
    struct Case {
        const char* time;
        std::optional<QString> zone;
        bool passed;
    };
    // At 12:41 Riyadh time, 11:51 has passed and 15:14 is upcoming on the Riyadh clock. With no
    // zone the device reads 09:41, so 11:51 is upcoming and 03:34 has passed.
    const Case cases[] = {
        {"11:51", QStringLiteral("Asia/Riyadh"), true},
        {"15:14", QStringLiteral("Asia/Riyadh"), false},
        {"11:51", std::nullopt, false},  // without a zone the device's clock decides, as before
        {"03:34", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " " + c.zone.value_or("device").toStdString());
        TimeCollectionCellPresentation item;
        item.time = QString::fromLatin1(c.time);
        item.prayTime = L("Dhuhr");
        item.icon = "pray";
        item.timeZone = c.zone;
        cell->presentation = item;
        cell->configure();
        ASSERT_TRUE(cell->timeLbl);
        EXPECT_EQ(cell->timeLbl->textColor(), c.passed ? prayerPassedColor() : prayerUpcomingColor());
    }
    Clock::resetForTesting();
}

}  // namespace
