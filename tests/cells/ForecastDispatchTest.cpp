// The forecast table hands each row's record to the cell class of its kind; a cell of
// another class comes back as it was dequeued, and rows past the end stay plain. The day
// sheet opens over the lower part of the screen with the tapped day's sections.
#include <QTest>

#include "../screens/ScreenTestSupport.h"
#include "Data/SavedCities.h"
#include "RenderToPng.h"
#include "Screens/Forecast/Cells/CitiesTableViewCell.h"
#include "Screens/Forecast/Cells/DailyWeatherTableViewCell.h"
#include "Screens/Sheets/DailyPopupViewController.h"
#include "Screens/Sheets/PresentationController.h"

namespace kestrova::testing {
namespace {

// The record has a main block with an icon and a title only, and an empty but present list of
// items.
DailyWeatherTableViewCellPresentation airQuality() {
    DailyWeatherTableViewCellPresentation p;
    p.sectionTitle = "Pollution";
    DailyWeatherSubCellPresenter main;
    main.icon = "air-quality";
    main.title = "Air Quality: Good";
    p.mainInfo = main;
    p.detailsInfo = QList<DailyWeatherSubCellPresenter>{};
    return p;
}

// The record holds one city, while the stored list holds two. This lets the test tell which copy
// the strip shows.
CitiesTableViewCellPresentation olderCities() {
    CitiesTableViewCellPresentation p;
    p.cities = QList<QVariantMap>{{{"name", "Current Place"}, {"lat", 0.0}, {"lon", 0.0}}};
    return p;
}

class ForecastDispatchTest : public ScreenTest {
protected:
    // The screen's rows are replaced by one row, then row 0 is asked for. The row's identifier
    // decides which cell class is dequeued, and its record decides what is configured.
    TableViewCell* cellFor(MainViewController* screen, const PresentationRow& row) {
        screen->presentation.rows = {row};
        return screen->cellForRowAt(screen->tableView, IndexPath::forRow(0));
    }
};

TEST_F(ForecastDispatchTest, EachRecordReachesTheCellOfItsKind) {
    MainViewController* screen = launch();
    // The stored list is written after launch and differs from the row's copy.
    saveCities({{{"name", "Current Place"}, {"lat", 0.0}, {"lon", 0.0}},
                {{"name", "Cairo"}, {"lat", 30.0444}, {"lon", 31.2357}}});

    auto* section = qobject_cast<DailyWeatherTableViewCell*>(
        cellFor(screen, {airQuality(), "DailyWeatherTableViewCell"}));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->presenter, airQuality());
    EXPECT_EQ(section->sectionTitleLabel->text(), QString("Pollution"));
    EXPECT_EQ(section->titleLabel->text(), QString("Air Quality: Good"));

    // The strip shows the list as stored now, not the row's older copy, and answers to the screen.
    auto* strip = qobject_cast<CitiesTableViewCell*>(cellFor(screen, {olderCities(), "CitiesCell"}));
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->presentation());
    // The strip shows the two stored cities, not the row's single one.
    EXPECT_EQ(strip->presentation()->cities, loadSavedCities());
    EXPECT_EQ(strip->delegate(), static_cast<CitiesCellDelegate*>(screen));
    // The strip's collection view shows one item for each stored city.
    EXPECT_EQ(strip->collectionView->numberOfItemsInSection(0), 2);
}

TEST_F(ForecastDispatchTest, ACellOfAnotherClassComesBackUnconfigured) {
    MainViewController* screen = launch();
    // A section record whose identifier dequeues the cities strip.
    auto* strip = qobject_cast<CitiesTableViewCell*>(cellFor(screen, {airQuality(), "CitiesCell"}));
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->presentation());
    EXPECT_EQ(strip->delegate(), nullptr);
    // A cities record whose identifier dequeues a section cell.
    auto* section = qobject_cast<DailyWeatherTableViewCell*>(
        cellFor(screen, {olderCities(), "DailyWeatherTableViewCell"}));
    ASSERT_NE(section, nullptr);
    EXPECT_FALSE(section->presenter);
    EXPECT_FALSE(section->detailsTitles);  // configure never ran
}

TEST_F(ForecastDispatchTest, RowsPastTheEndAndIdentifiersWithoutACellArePlain) {
    MainViewController* screen = launch();
    screen->presentation.rows = {{airQuality(), "DailyWeatherTableViewCell"}};
    // With one row, 1, 5 and -1 are all out of range. Each returns a plain cell, which the test
    // deletes itself.
    for (int row : {1, 5, -1}) {
        TableViewCell* cell = screen->cellForRowAt(screen->tableView, IndexPath::forRow(row));
        ASSERT_NE(cell, nullptr);
        EXPECT_STREQ(cell->metaObject()->className(), "kestrova::TableViewCell") << row;
        delete cell;
    }
    // An identifier with no registered prototype also gives a plain cell.
    TableViewCell* cell = cellFor(screen, {airQuality(), "NoSuchCell"});
    ASSERT_NE(cell, nullptr);
    EXPECT_STREQ(cell->metaObject()->className(), "kestrova::TableViewCell");
    delete cell;
}

TEST_F(ForecastDispatchTest, ADayOpensItsSheetOverTheLowerPartOfTheScreen) {
    MainViewController* screen = launch();
    uitest::flushLayout();
    DailyWeather day;
    day.dt = 1765972800;
    day.tempMin = 14.6f;
    day.tempMax = 27.9f;
    day.humidity = 0.4f;
    screen->showDayDetail(day);
    auto* sheet = qobject_cast<DailyPopupViewController*>(screen->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->weather, day);
    EXPECT_EQ(sheet->modalPresentationStyle(), ModalPresentationStyle::Custom);
    EXPECT_NE(dynamic_cast<screens::PresentationController*>(sheet->presentationController()), nullptr);
    // The test polls until the sheet's table shows at least two rows, since the sheet fills after
    // it is presented.
    ASSERT_TRUE(waitUntil([&] { return sheet->tableView && sheet->tableView->visibleCells().size() >= 2; }));
    ASSERT_EQ(sheet->presentation.rows.size(), 4);
    EXPECT_EQ(sheet->presentation.rows[0].sectionTitle, QString("Weather Wed"));
    // The sheet settles with its top at 0.4 of the window height and its height at 0.6, within 1
    // point, so it covers the lower part of the screen.
    ASSERT_TRUE(waitUntil([&] { return qAbs(sheet->view()->frame().top() - 0.4 * window()->height()) < 1; }));
    EXPECT_NEAR(sheet->view()->frame().height(), 0.6 * window()->height(), 1);
    auto* first =
        qobject_cast<DailyWeatherTableViewCell*>(sheet->tableView->cellForRowAt(IndexPath::forRow(0)));
    ASSERT_NE(first, nullptr);
    // 14.6 and 27.9 round to 15 and 28 in the first section's first item.
    EXPECT_EQ(first->subtitleLabelA1->text(), QString("Min 15° Max 28°"));

    // The sheet keeps the day it was opened with.
    sheet->weather.reset();
    // The rows stay at four after the day is cleared, so they were built once from the day the
    // sheet opened with.
    EXPECT_EQ(sheet->presentation.rows.size(), 4);
}

TEST_F(ForecastDispatchTest, ASheetWithoutADayIsEmpty) {
    DailyPopupViewController sheet;
    // Calling view() loads the view, so tableView exists before it is checked.
    sheet.view();
    ASSERT_TRUE(sheet.tableView);
    EXPECT_EQ(sheet.numberOfRowsInSection(sheet.tableView, 0), 0);
    EXPECT_TRUE(sheet.presentation.rows.isEmpty());
}

}  // namespace
}  // namespace kestrova::testing
