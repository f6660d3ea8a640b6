// The whole application offscreen against the in-process sample services, with the
// device's position from an NMEA log, driven as a user would: the first fix and its
// refresh, every row in its own cell, a pull, a searched city, a city chosen in the strip
// and another deleted there, a new reminder time, Arabic and back, "Current Place" and a
// tapped day opening its sheet.
#include <QDate>
#include <QTest>
#include <memory>

#include "../screens/ScreenTestSupport.h"
#include "Data/SavedCities.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PickerView.h"
#include "Platform/UI/RefreshControl.h"
#include "Platform/UI/SearchBar.h"
#include "RenderToPng.h"
#include "Screens/Common/DisplayHelpers.h"
#include "Screens/Forecast/Cells/CitiesTableViewCell.h"
#include "Screens/Forecast/Cells/DailyWeatherTableViewCell.h"
#include "Screens/Sheets/DailyPopupViewController.h"

namespace kestrova::testing {
namespace {

using Endpoint = SampleServices::Endpoint;

QVariantMap city(const QString& name, double lat, double lon) {
    return {{"name", name}, {"lat", lat}, {"lon", lon}};
}

// The cell class that shows each kind of row.
const QMap<QString, QString> cellClasses = {
    {"WeatherCell", "kestrova::WeatherTableViewCell"},
    {"SunRiseSetWindCell", "kestrova::SunRiseSetWindCell"},
    {"TimeCell", "kestrova::TimeTableViewCell"},
    {"TemperatureRangesCell", "kestrova::TemperatureRangesCell"},
    {"QiblaCell", "kestrova::QiblaCell"},
    {"CompassCell", "kestrova::CompassCell"},
    {"CitiesCell", "kestrova::CitiesTableViewCell"},
    {"DailyWeatherTableViewCell", "kestrova::DailyWeatherTableViewCell"},
};

class EndToEndTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        center = std::make_unique<UserNotificationCenter>(
            dir.filePath("reminders.json"), [] { return double(QDateTime::currentSecsSinceEpoch()); },
            nullptr);
        UserNotificationCenter::setCurrentForTesting(center.get());
    }
    void TearDown() override {
        ScreenTest::TearDown();
        UserNotificationCenter::setCurrentForTesting(nullptr);
    }

    int rowOf(const MainViewController* screen, const QString& identifier) const {
        for (int i = 0; i < screen->presentation.rows.size(); ++i)
            if (screen->presentation.rows[i].identifier == identifier) return i;
        return -1;
    }
    // The row's cell, scrolled into view.
    TableViewCell* showRow(MainViewController* screen, int row) {
        screen->tableView->scrollToRow(IndexPath::forRow(row), TableViewScrollPosition::Middle, false);
        uitest::flushLayout();
        return screen->tableView->cellForRowAt(IndexPath::forRow(row));
    }
    // The cell of the row of that kind. Scrolling lets queued answers in, which may rebuild the
    // rows under it (the air-quality row arrives after the others): the row is looked up again
    // until it stays where it was scrolled to.
    template <class Cell>
    Cell* showRow(MainViewController* screen, const QString& identifier) {
        for (int round = 0; round < 5; ++round) {
            const int row = rowOf(screen, identifier);
            if (row < 0) return nullptr;
            TableViewCell* cell = showRow(screen, row);
            if (rowOf(screen, identifier) == row) return qobject_cast<Cell*>(cell);
        }
        return nullptr;
    }
    // Whether the header card shows the text in one of its labels.
    bool headerShows(MainViewController* screen, const QString& text) {
        TableViewCell* cell = showRow<TableViewCell>(screen, "WeatherCell");
        if (!cell) return false;
        for (const Label* label : cell->findChildren<Label*>())
            if (!label->isHidden() && label->text().contains(text)) return true;
        return false;
    }
    bool refreshed(MainViewController* screen) const { return hasRow(screen, "DailyWeatherTableViewCell"); }

    QStringList stripNames(CitiesTableViewCell* strip) const {
        QStringList names;
        for (const QVariantMap& c : strip->presentation()->cities.value_or(QList<QVariantMap>{}))
            names.append(c.value("name").toString());
        return names;
    }
    QPoint itemCentre(CitiesTableViewCell* strip, int item) const {
        CollectionView* view = strip->collectionView;
        view->scrollToItem(IndexPath::forItem(item), CollectionViewScrollPosition::None, false);
        uitest::flushLayout();
        return (view->layoutFrameForItem(IndexPath::forItem(item)).center() - view->contentOffset())
            .toPoint();
    }
    void tapItem(CitiesTableViewCell* strip, int item) {
        const QPoint at = itemCentre(strip, item);
        QTest::mousePress(strip->collectionView, Qt::LeftButton, {}, at);
        QTest::mouseRelease(strip->collectionView, Qt::LeftButton, {}, at);
    }
    MainViewController* chooseLanguage(MainViewController* screen, const QString& title) {
        QTest::mouseClick(screen->languageButton, Qt::LeftButton, {},
                          screen->languageButton->rect().center());
        auto* sheet = qobject_cast<AlertController*>(window()->topViewController());
        EXPECT_NE(sheet, nullptr);
        if (!sheet) return nullptr;
        for (AlertAction* action : sheet->actions())
            if (action->title() == title) sheet->performAction(action);
        QPointer<MainViewController> old(screen);
        EXPECT_TRUE(waitUntil([&] { return this->screen() && this->screen() != old.data(); }));
        return this->screen();
    }

    std::unique_ptr<UserNotificationCenter> center;
};

TEST_F(EndToEndTest, AWholeSessionFromTheFirstFixToTheDaySheet) {
    useNMEA();
    saveCities({city("Current Place", 0, 0), city("Cairo", 30.0444, 31.2357)});
    MainViewController* screen = launch();
    ASSERT_NE(screen, nullptr);

    // First fix, first refresh: every row in the cell of its kind.
    ASSERT_TRUE(waitUntil([&] { return refreshed(screen); }, 20000));
    EXPECT_NEAR(screen->webManager->currentLocation()->coordinate().latitude, 24.7136, 1e-3);
    EXPECT_EQ(header(screen)->locationName, QString("Riyadh"));
    for (int row = 0; row < screen->presentation.rows.size(); ++row) {
        const QString identifier = screen->presentation.rows[row].identifier;
        TableViewCell* cell = showRow(screen, row);
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(std::string(cell->metaObject()->className()), cellClasses.value(identifier).toStdString())
            << row << " " << identifier.toStdString();
    }
    EXPECT_GE(screen->presentation.prayerIndex, 0);
    EXPECT_TRUE(headerShows(screen, "Riyadh"));

    // The air-quality row shows the pollution answer.
    auto* air = showRow<DailyWeatherTableViewCell>(screen, "DailyWeatherTableViewCell");
    ASSERT_NE(air, nullptr);
    EXPECT_EQ(air->sectionTitleLabel->text(), QString("Pollution"));
    EXPECT_TRUE(air->titleLabel->text().startsWith("Air Quality: ")) << air->titleLabel->text().toStdString();
    EXPECT_FALSE(air->subtitleLabelA1->text().isEmpty());

    // A pull refreshes again.
    const QString firstID = screen->weatherRequestID;
    screen->refreshControl->beginRefreshing();
    screen->refreshControl->sendActions(ControlEvent::ValueChanged);
    EXPECT_NE(screen->weatherRequestID, firstID);
    ASSERT_TRUE(waitUntil([&] { return refreshed(screen) && !screen->refreshControl->isRefreshing(); }));

    // A searched city: the strip's add button, the search screen, a suggestion.
    auto* strip = showRow<CitiesTableViewCell>(screen, "CitiesCell");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(stripNames(strip), (QStringList{"Current Place", "Cairo"}));
    QTest::mouseClick(strip->addButton, Qt::LeftButton, {}, strip->addButton->rect().center());
    auto* search = qobject_cast<SearchViewController*>(screen->presentedViewController());
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(waitUntil([&] { return search->searchController && search->searchController->isVisible(); }));
    search->searchController->setText("Istanbul");
    search->searchButtonClicked(search->searchController);
    ASSERT_TRUE(waitUntil([&] { return !search->filteredItems.isEmpty(); }));
    search->didSelectRowAt(search->tableView, IndexPath::forRow(0));
    ASSERT_TRUE(waitUntil([&] { return screen->presentedViewController() == nullptr; }));
    EXPECT_EQ(screen->selectedCityName, QString("Istanbul"));
    ASSERT_TRUE(
        waitUntil([&] { return refreshed(screen) && header(screen)->locationName == QString("Istanbul"); }));
    EXPECT_TRUE(headerShows(screen, "Istanbul"));

    // A city chosen in the strip: the header shows its name.
    strip = showRow<CitiesTableViewCell>(screen, "CitiesCell");
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(stripNames(strip), (QStringList{"Current Place", "Istanbul", "Cairo"}));
    tapItem(strip, 2);
    EXPECT_EQ(screen->selectedCityName, QString("Cairo"));
    EXPECT_EQ(UserDefaults::standard().dictionary("LastChoosenCity"), city("Cairo", 30.0444, 31.2357));
    // The header is looked at first: showing it lets the answers in, and the rows are then
    // judged as they are after them.
    ASSERT_TRUE(waitUntil([&] { return headerShows(screen, "Cairo") && refreshed(screen); }));

    // A city deleted with a held press: gone from the strip and from the store.
    strip = showRow<CitiesTableViewCell>(screen, "CitiesCell");
    ASSERT_NE(strip, nullptr);
    const QPoint istanbul = itemCentre(strip, 1);
    QTest::mousePress(strip->collectionView, Qt::LeftButton, {}, istanbul);
    ASSERT_TRUE(waitUntil([&] { return strip->collectionView->numberOfItemsInSection(0) == 2; }));
    QTest::mouseRelease(strip->collectionView, Qt::LeftButton, {}, istanbul);
    EXPECT_EQ(stripNames(strip), (QStringList{"Current Place", "Cairo"}));
    ASSERT_EQ(loadSavedCities().size(), 2);
    EXPECT_EQ(loadSavedCities()[1].value("name").toString(), QString("Cairo"));
    EXPECT_EQ(screen->selectedCityName, QString("Cairo"));  // the press chose nothing

    // A new reminder time: the alarm button, the picker, Select.
    QTest::mouseClick(screen->alarmButton, Qt::LeftButton, {}, screen->alarmButton->rect().center());
    AlarmHelper* alarm = screen->alarmHelper;
    ASSERT_TRUE(alarm->timePicker);
    alarm->didSelectRow(alarm->timePicker, 6, 0);  // 7 o'clock
    alarm->didSelectRow(alarm->timePicker, 6, 1);  // :30
    alarm->didSelectRow(alarm->timePicker, 0, 2);  // AM
    alarm->selectAlarmTime();
    EXPECT_EQ(screen->alarmButton->titleForState(ControlStateNormal), QString("Alarm Time: 07:30 AM"));
    EXPECT_EQ(UserDefaults::standard().integer("timeAlarmH"), 7);
    const qsizetype days = screen->viewModel->weather.daily.size();
    ASSERT_GT(days, 0);
    // One reminder a day, today's only while 7:30 is still ahead.
    const qsizetype reminders = center->pendingNotificationRequests().size();
    EXPECT_GE(reminders, days - 1);
    EXPECT_LE(reminders, days);

    // Arabic and back: each language rebuilds the screen, which refreshes the chosen city.
    screen = chooseLanguage(screen, QString::fromUtf8("العربية"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(qApp->layoutDirection(), Qt::RightToLeft);
    ASSERT_TRUE(waitUntil([&] { return refreshed(screen); }, 20000));
    strip = showRow<CitiesTableViewCell>(screen, "CitiesCell");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->titleLabel->text(), QString::fromUtf8("المدن"));
    EXPECT_EQ(strip->effectiveUserInterfaceLayoutDirection(), LayoutDirection::RightToLeft);
    air = showRow<DailyWeatherTableViewCell>(screen, "DailyWeatherTableViewCell");
    ASSERT_NE(air, nullptr);
    EXPECT_EQ(air->sectionTitleLabel->text(), QString::fromUtf8("التلوث"));
    screen = chooseLanguage(screen, "English");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(qApp->layoutDirection(), Qt::LeftToRight);
    ASSERT_TRUE(waitUntil([&] { return refreshed(screen); }, 20000));

    // "Current Place": the next fix refreshes for the device, and the header shows the
    // answer's place name again.
    strip = showRow<CitiesTableViewCell>(screen, "CitiesCell");
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(stripNames(strip).first(), QString("Current Place"));
    tapItem(strip, 0);
    EXPECT_EQ(screen->selectedCityName, QString());
    ASSERT_TRUE(waitUntil(
        [&] { return refreshed(screen) && header(screen)->locationName == QString("Riyadh"); }, 20000));
    EXPECT_TRUE(headerShows(screen, "Riyadh"));

    // A tapped day in the ranges card opens the sheet with that day's sections.
    TableViewCell* card = showRow<TableViewCell>(screen, "TemperatureRangesCell");
    ASSERT_NE(card, nullptr);
    View* dayRow = nullptr;
    for (View* v : card->findChildren<View*>())
        if (v->tag() == 2 && !v->gestureRecognizers().isEmpty()) dayRow = v;
    ASSERT_NE(dayRow, nullptr);
    QTest::mouseClick(dayRow, Qt::LeftButton, {}, dayRow->rect().center());
    auto* sheet = qobject_cast<DailyPopupViewController*>(screen->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    const DailyWeather day = screen->viewModel->weather.daily.at(2);
    EXPECT_EQ(sheet->weather, day);
    ASSERT_EQ(sheet->presentation.rows.size(), 4);
    EXPECT_EQ(sheet->presentation.rows[0].sectionTitle, "Weather " + weekdayName(*day.dt));
    ASSERT_TRUE(waitUntil([&] { return sheet->tableView->visibleCells().size() >= 2; }));
    auto* first =
        qobject_cast<DailyWeatherTableViewCell*>(sheet->tableView->cellForRowAt(IndexPath::forRow(0)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sectionTitleLabel->text(), *sheet->presentation.rows[0].sectionTitle);
}

}  // namespace
}  // namespace kestrova::testing
