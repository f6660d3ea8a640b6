// The forecast table's header, strip and daily rows after a real first refresh against the
// sample services: each record reaches its cell in the screen's calling order, the prayer
// strip gets its kind and the pill scrolls to it, and a chosen city's name shows.
#include <QTest>

#include "../screens/ScreenTestSupport.h"
#include "Platform/UI/AnimationView.h"
#include "Platform/UI/Label.h"
#include "RenderToPng.h"
#include "Screens/Common/DisplayHelpers.h"
#include "Screens/Forecast/Cells/CellText.h"
#include "Screens/Forecast/Cells/DailyTableViewCell.h"
#include "Screens/Forecast/Cells/TimeCollectionViewCell.h"
#include "Screens/Forecast/Cells/TimeTableViewCell.h"
#include "Screens/Forecast/Cells/WeatherTableViewCell.h"

namespace kestrova::testing {
namespace {

class HeaderAndStripDispatchTest : public ScreenTest {
protected:
    // refreshed() delivers a fixed position through the simulated source, launches the screen and
    // waits until prayerIndex is 0 or more. That marks a refresh that built the prayer row. The
    // layout is then flushed so that cells and frames are current.
    MainViewController* refreshed() {
        useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
        MainViewController* screen = launch();
        EXPECT_TRUE(waitUntil([&] { return screen->presentation.prayerIndex >= 0; }));
        uitest::flushLayout(5);
        return screen;
    }
    // This calls the screen's data-source method directly, so each call configures a cell again
    // from the current rows.
    static TableViewCell* cellAt(MainViewController* screen, int row) {
        return screen->cellForRowAt(screen->tableView, IndexPath::forRow(row));
    }
    // rowOf() finds the first row with the identifier at or after from, or returns -1 if there is
    // none. from lets a test find the second row that shares an identifier.
    static int rowOf(MainViewController* screen, const QString& identifier, int from = 0) {
        for (int i = from; i < screen->presentation.rows.size(); ++i)
            if (screen->presentation.rows[i].identifier == identifier) return i;
        return -1;
    }
};

TEST_F(HeaderAndStripDispatchTest, TheHeaderShowsTheModelAndAnswersToTheScreen) {
    MainViewController* screen = refreshed();
    auto* header = qobject_cast<WeatherTableViewCell*>(cellAt(screen, 0));
    ASSERT_NE(header, nullptr);
    const WeatherCellPresentation record = *screen->presentation.rows[0].as<WeatherCellPresentation>();
    // presenttaion is the header's own field for its record.
    EXPECT_EQ(header->presenttaion, record);
    EXPECT_EQ(header->delegate(), static_cast<WeatherTableViewCellDelegate*>(screen));
    EXPECT_EQ(header->locationNameLbl->text(), QString("Riyadh"));
    // The temperature is shown rounded to a whole degree with a degree sign.
    EXPECT_EQ(header->tempLbl->text(), roundedText(*record.temp) + "°");
    ASSERT_TRUE(record.nextPrayer);
    EXPECT_FALSE(header->nextPrayerLabel()->isHidden());
    EXPECT_EQ(header->nextPrayerLabel()->text(), *record.nextPrayer);
    ASSERT_TRUE(header->weatherIcon);
    EXPECT_EQ(header->weatherIcon->animationName(), *record.icon);

    // A chosen city's name replaces the service's, in the cell only.
    screen->selectedCityName = "Old Town";
    // The cell is asked for again so that configure() runs with the chosen name.
    header = qobject_cast<WeatherTableViewCell*>(cellAt(screen, 0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->locationNameLbl->text(), QString("Old Town"));
    // The screen's stored record keeps the service's name.
    EXPECT_EQ(screen->presentation.rows[0].as<WeatherCellPresentation>()->locationName, QString("Riyadh"));
}

TEST_F(HeaderAndStripDispatchTest, ThePillScrollsThePrayerStripToTheMiddle) {
    MainViewController* screen = refreshed();
    auto* header = qobject_cast<WeatherTableViewCell*>(screen->tableView->cellForRowAt(IndexPath::forRow(0)));
    ASSERT_NE(header, nullptr);
    // The table starts at the top, so any offset after the tap comes from the pill.
    ASSERT_EQ(screen->tableView->contentOffset().y(), 0);
    Label* pill = header->nextPrayerLabel();
    ASSERT_FALSE(pill->isHidden());
    QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
    const int prayerRow = int(screen->presentation.prayerIndex);
    const QRectF rect = screen->tableView->rectForRowAt(IndexPath::forRow(prayerRow));
    // The expected offset puts the prayer row's centre in the middle of the table, clamped to the
    // scroll range. For example, a row centred at 900 in a 600-high table gives 900 - 300 = 600,
    // provided that is within range.
    const qreal expected = std::clamp(rect.center().y() - screen->tableView->height() / 2.0,
                                      screen->tableView->minimumContentOffset().y(),
                                      screen->tableView->maximumContentOffset().y());
    // A positive target ensures that reaching it proves a scroll happened.
    ASSERT_GT(expected, 0);
    ASSERT_TRUE(waitUntil([&] { return qAbs(screen->tableView->contentOffset().y() - expected) < 1; }));

    // Without a prayer strip the pill moves nothing.
    screen->tableView->setContentOffset(QPointF(0, 0));
    // A prayerIndex of -1 means there is no prayer strip.
    screen->presentation.prayerIndex = -1;
    screen->weatherCellDidTapNextPrayer(header);
    // The test waits longer than a scroll animation lasts, so a scroll that had started would have
    // moved the offset by now.
    ASSERT_TRUE(waitPastAnimation(ScrollView::scrollAnimationDuration));  // a scroll would have moved by now
    EXPECT_EQ(screen->tableView->contentOffset().y(), 0);
}

TEST_F(HeaderAndStripDispatchTest, EachStripGetsItsKindAndRecordInTheScreensOrder) {
    MainViewController* screen = refreshed();
    const int hourlyRow = rowOf(screen, "TimeCell");
    const int prayerRow = int(screen->presentation.prayerIndex);
    ASSERT_EQ(hourlyRow, 2);
    ASSERT_EQ(prayerRow, 4);
    // The hourly strip and the prayer strip share one identifier. The prayer strip is the next row
    // with it, and prayerIndex points there.
    ASSERT_EQ(rowOf(screen, "TimeCell", hourlyRow + 1), prayerRow);

    auto* hourly = qobject_cast<TimeTableViewCell*>(cellAt(screen, hourlyRow));
    ASSERT_NE(hourly, nullptr);
    // The hourly kind scrolls; the prayer kind below does not.
    EXPECT_EQ(hourly->cellType(), TimeTableType::hourly);
    EXPECT_TRUE(hourly->collectionView->isScrollEnabled());
    EXPECT_EQ(hourly->presentation(), *screen->presentation.rows[hourlyRow].as<TimeTableCellPresentation>());
    EXPECT_EQ(hourly->titleLabel->text(), L("24 Hourly Forecast"));
    EXPECT_EQ(hourly->delegate(), static_cast<TimeTableViewCellDelegate*>(screen));

    // The same cell again for the prayer row (as when the table reuses it).
    auto* prayers = qobject_cast<TimeTableViewCell*>(cellAt(screen, prayerRow));
    ASSERT_NE(prayers, nullptr);
    EXPECT_EQ(prayers->cellType(), TimeTableType::prayer);
    EXPECT_FALSE(prayers->collectionView->isScrollEnabled());
    ASSERT_TRUE(prayers->presentation() && prayers->presentation()->sections);
    // The prayer strip gets six sections.
    EXPECT_EQ(prayers->presentation()->sections->size(), 6);
    // Direction marks are removed before the title's prefix is compared.
    EXPECT_TRUE(withoutDirectionMarks(prayers->titleLabel->text()).startsWith(L("Prayer Times")));

    // A daily strip row (none is built today) gets the daily kind.
    screen->presentation.daysIndex = hourlyRow;
    auto* days = qobject_cast<TimeTableViewCell*>(cellAt(screen, hourlyRow));
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->cellType(), TimeTableType::daily);
}

// Runs once for each language given at instantiation.
class PrayerStripOnScreen : public HeaderAndStripDispatchTest,
                            public ::testing::WithParamInterface<const char*> {};

// The screen scrolled to the prayer strip, in both languages; written to KESTROVA_RENDER_DIR
// when it is set, to look at.
TEST_P(PrayerStripOnScreen, ShowsSixItemsSideBySideInTheInterfaceDirection) {
    const bool arabic = QString(GetParam()) == "ar";
    // The language list is written to the defaults and localisation is reloaded before launch, so
    // the screen is built in that language.
    UserDefaults::standard().setObject(QVariantList{QString::fromLatin1(GetParam())}, "AppleLanguages");
    Localization::reload();
    MainViewController* screen = refreshed();
    const int prayerRow = int(screen->presentation.prayerIndex);
    // The strip is scrolled into the middle without animation, so the layout flush below is enough
    // to settle it.
    screen->tableView->scrollToRow(IndexPath::forRow(prayerRow), TableViewScrollPosition::Middle, false);
    uitest::flushLayout(5);
    auto* strip =
        qobject_cast<TimeTableViewCell*>(screen->tableView->cellForRowAt(IndexPath::forRow(prayerRow)));
    ASSERT_NE(strip, nullptr);
    const qreal width = strip->collectionView->width();
    ASSERT_GT(width, 300);
    ASSERT_EQ(strip->collectionView->visibleCells().size(), 6);
    for (int i = 0; i < 6; ++i) {
        auto* item = qobject_cast<TimeCollectionViewCell*>(strip->collectionView->cellForItemAt({0, i}));
        ASSERT_NE(item, nullptr);
        // Each item is floor(width / 6) wide; for a width of 360 that is 60.
        EXPECT_EQ(item->width(), std::floor(width / 6));
        EXPECT_FALSE(item->timeLbl->text().isEmpty());
        // Fajr first: at the left in English, at the right in Arabic.
        const qreal slot = arabic ? width - (i + 1) * std::floor(width / 6) : i * std::floor(width / 6);
        EXPECT_EQ(item->x(), slot) << i;
    }
    // An image is written only when the variable names a directory.
    const QString dir = qEnvironmentVariable("KESTROVA_RENDER_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(
            uitest::renderToPng(window(), dir + QStringLiteral("/screen-%1-prayers.png").arg(GetParam()), 2));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PrayerStripOnScreen, ::testing::Values("en", "ar"));

TEST_F(HeaderAndStripDispatchTest, ABareItemRecordFillsTheDailyRowAndOtherCellsStayAsDequeued) {
    MainViewController* screen = refreshed();
    TimeCollectionCellPresentation day;
    day.time = "Thu";
    day.tempMax = 30.5f;
    day.tempMin = 18.2f;
    day.icon = "01d";
    // Each record is paired with another kind's identifier, except the daily row. A bare item
    // record must fill the daily row, while the other two cells must come back as dequeued.
    screen->presentation.rows = {{day, "DailyCell"},
                                 {WeatherCellPresentation{}, "TimeCell"},
                                 {TimeTableCellPresentation{}, "WeatherCell"}};
    auto* daily = qobject_cast<DailyTableViewCell*>(cellAt(screen, 0));
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->presentation, day);
    EXPECT_EQ(daily->dayLbl->text(), QString("Thu"));
    EXPECT_EQ(daily->weatherMaxMinTempLbl->text(), QString("31°/18°"));

    // A header record on a strip cell, and a strip record on a header cell: not configured.
    // (A table of its own with the same prototypes, so that the cells are new.)
    TableView fresh;
    fresh.registerPrototype("TimeCell", [] { return TimeTableViewCell::fromPrototype(); });
    fresh.registerPrototype("WeatherCell", [] { return WeatherTableViewCell::fromPrototype(); });
    // The rows come from the screen's presentation, but the cells come from the fresh table. A
    // cell from the screen's table could still carry what the refresh configured.
    auto* strip = qobject_cast<TimeTableViewCell*>(screen->cellForRowAt(&fresh, IndexPath::forRow(1)));
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->presentation());
    EXPECT_EQ(strip->delegate(), nullptr);
    auto* header = qobject_cast<WeatherTableViewCell*>(screen->cellForRowAt(&fresh, IndexPath::forRow(2)));
    ASSERT_NE(header, nullptr);
    // An unconfigured header has no record and no delegate.
    EXPECT_FALSE(header->presenttaion);
    EXPECT_EQ(header->delegate(), nullptr);
}

}  // namespace
}  // namespace kestrova::testing
