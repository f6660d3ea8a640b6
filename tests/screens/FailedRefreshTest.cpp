// A refresh that fails leaves the screen whole: after a failure for the place on screen its
// last rows stay and go on following the clock; after a failure for another place every row
// is that place's empty row. Either way the table shows exactly the row model.
#include <QSignalSpy>

#include "Data/SavedCities.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/WallClockTimer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/StackView.h"
#include "RenderToPng.h"
#include "ScreenTestSupport.h"
#include "Screens/Forecast/Cells/CitiesTableViewCell.h"
#include "Screens/Forecast/Cells/CompassCell.h"
#include "Screens/Forecast/Cells/DailyWeatherTableViewCell.h"
#include "Screens/Forecast/Cells/PrayerTimeColors.h"
#include "Screens/Forecast/Cells/QiblaCell.h"
#include "Screens/Forecast/Cells/SunRiseSetWindCell.h"
#include "Screens/Forecast/Cells/TemperatureRangesCell.h"
#include "Screens/Forecast/Cells/TimeCollectionViewCell.h"
#include "Screens/Forecast/Cells/TimeTableViewCell.h"
#include "Screens/Forecast/Cells/WeatherTableViewCell.h"

namespace kestrova::testing {
namespace {

using Endpoint = SampleServices::Endpoint;
using Failure = SampleServices::Failure;

constexpr qint64 servicesMoment = 1718098860;  // 2024-06-11 12:41 in Riyadh: after Dhuhr

// The texts a label shows ("(hidden)" for a hidden one or none).
QString shownText(const Label* label) {
    // A null label and a hidden one both read "(hidden)", so a cell lacking a label compares equal
    // to one that hides it.
    return label && !label->isHidden() ? label->text() : QStringLiteral("(hidden)");
}

QStringList shownTexts(const WeatherTableViewCell* cell) {
    // The fixed order lets the lists from two cells be compared item by item.
    return {shownText(cell->locationNameLbl),  shownText(cell->tempLbl), shownText(cell->tempMaxMinLbl),
            shownText(cell->descriptionLbl),   shownText(cell->dateLbl), shownText(cell->feelsTempLbl),
            shownText(cell->nextPrayerLabel())};
}

QStringList shownTexts(const SunRiseSetWindCell* cell) {
    return {shownText(cell->windSpeedLbl), shownText(cell->windDirectionLbl), shownText(cell->sunRiseLbl),
            shownText(cell->sunSetLbl)};
}

class FailedRefreshTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The time zone, the services' time and the app's clock share one moment. The prayer times
        // in the answer and the screen's idea of which have passed then agree.
        TimeZone::setCurrentForTesting(QStringLiteral("Asia/Riyadh"));
        services.setFixedTime(servicesMoment);
        Clock::setForTesting(Date{double(servicesMoment)});
    }
    void TearDown() override {
        // This undoes the overrides SetUp made, so later tests see the real clock and time zone.
        ScreenTest::TearDown();
        Clock::resetForTesting();
        TimeZone::setCurrentForTesting(QString());
    }

    // Riyadh's rows with their air quality, every row on screen.
    MainViewController* launched() {
        useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
        MainViewController* screen = launch();
        EXPECT_TRUE(waitUntil([&] { return hasRow(screen, "DailyWeatherTableViewCell"); }));
        // Pending requests finish before the rows are taken as final.
        settleNetwork();
        showAllRows(screen);
        return screen;
    }

    void showAllRows(MainViewController* screen, int width = Window::defaultWidth) {
        // The window is made as tall as the content plus 200, so every row lies inside it and the
        // table creates a cell for each. cellForRowAt is later called on every row.
        window()->resize(width, int(screen->tableView->contentSize().height()) + 200);
        uitest::flushLayout(5);
    }

    // The weather service answers 500 from now on, with nothing of it left in the cache.
    void weatherFails() {
        services.setFailure(Endpoint::Weather, Failure::Status500);
        // Clearing the cache keeps a cached good answer from serving the refresh.
        URLSession::shared().removeAllCachedResponses();
    }

    void waitForTheAlert(MainViewController* screen) {
        // A failed ASSERT here ends only this helper, since gtest's fatal assertions return from
        // the current function. The caller then goes on.
        ASSERT_TRUE(waitUntil([&] { return !presentedAlerts().isEmpty(); }));
        // The hidden indicator marks the failed refresh's work as finished before the layout is
        // flushed.
        ASSERT_TRUE(waitUntil([&] { return screen->indicatorLoader->isHidden(); }));
        uitest::flushLayout(5);
    }

    // Every row of the model is on screen in the cell its record needs, configured with that
    // record (the header with the name it is shown under), and no other row is.
    static void expectTableShowsModel(MainViewController* screen, const QString& headerName) {
        const QList<PresentationRow>& rows = screen->presentation.rows;
        ASSERT_EQ(screen->tableView->numberOfRowsInSection(0), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].identifier.toStdString() + " at " + std::to_string(i));
            TableViewCell* cell = screen->tableView->cellForRowAt(IndexPath::forRow(i));
            ASSERT_NE(cell, nullptr) << "not on screen";
            if (const auto* header = rows[i].as<WeatherCellPresentation>()) {
                auto* shown = qobject_cast<WeatherTableViewCell*>(cell);
                ASSERT_NE(shown, nullptr);
                WeatherCellPresentation expected = *header;
                // When a header name is given, the expected header carries that name in place of
                // the record's own.
                if (!headerName.isEmpty()) expected.locationName = headerName;
                EXPECT_EQ(shown->presenttaion, expected);
                // A fresh prototype configured with the same record shows what the record alone
                // produces. The cell on screen must show the same texts, so text left over from an
                // earlier record shows up as a difference.
                std::unique_ptr<WeatherTableViewCell> fresh(WeatherTableViewCell::fromPrototype());
                fresh->presenttaion = expected;
                fresh->updateView();
                EXPECT_EQ(shownTexts(shown), shownTexts(fresh.get()));
            } else if (const auto* sun = rows[i].as<SunRiseSetWindPresentation>()) {
                auto* shown = qobject_cast<SunRiseSetWindCell*>(cell);
                ASSERT_NE(shown, nullptr);
                EXPECT_EQ(shown->presentation, *sun);
                std::unique_ptr<SunRiseSetWindCell> fresh(SunRiseSetWindCell::prototype());
                fresh->presentation = *sun;
                fresh->updateView();
                EXPECT_EQ(shownTexts(shown), shownTexts(fresh.get()));
            } else if (const auto* strip = rows[i].as<TimeTableCellPresentation>()) {
                auto* shown = qobject_cast<TimeTableViewCell*>(cell);
                ASSERT_NE(shown, nullptr);
                EXPECT_EQ(shown->presentation(), *strip);
                // Missing sections count as zero items.
                EXPECT_EQ(shown->collectionView->numberOfItemsInSection(0),
                          strip->sections.value_or(QList<TimeCollectionCellPresentation>{}).size());
            } else if (const auto* ranges = rows[i].as<TemperatureRangesPresentation>()) {
                ASSERT_NE(qobject_cast<TemperatureRangesCell*>(cell), nullptr);
                qsizetype days = 0;
                // Each visible accessible stack view counts as one day shown.
                for (StackView* row : cell->findChildren<StackView*>())
                    if (row->property("isAccessibilityElement").toBool() && row->isVisibleTo(cell)) ++days;
                EXPECT_EQ(days, ranges->days.size());
            } else if (const auto* air = rows[i].as<DailyWeatherTableViewCellPresentation>()) {
                auto* shown = qobject_cast<DailyWeatherTableViewCell*>(cell);
                ASSERT_NE(shown, nullptr);
                EXPECT_EQ(shown->presenter, *air);
            } else if (rows[i].is<CitiesTableViewCellPresentation>()) {
                EXPECT_NE(qobject_cast<CitiesTableViewCell*>(cell), nullptr);
            } else if (rows[i].is<QiblaPresentation>()) {
                EXPECT_NE(qobject_cast<QiblaCell*>(cell), nullptr);
            } else if (rows[i].is<CompassPresentation>()) {
                EXPECT_NE(qobject_cast<CompassCell*>(cell), nullptr);
            }
        }
    }

    static TimeTableViewCell* prayerStrip(MainViewController* screen) {
        const qint64 i = screen->presentation.prayerIndex;
        // A negative prayerIndex means there is no prayer row.
        if (i < 0) return nullptr;
        return qobject_cast<TimeTableViewCell*>(screen->tableView->cellForRowAt(IndexPath::forRow(int(i))));
    }

    static QList<bool> passedOnScreen(MainViewController* screen) {
        QList<bool> passed;
        TimeTableViewCell* strip = prayerStrip(screen);
        if (!strip || !strip->collectionView) return passed;
        // Only the first six items are read. If any is missing, the list is emptied, so a
        // comparison fails instead of matching a shorter list.
        for (int i = 0; i < 6; ++i) {
            auto* item = qobject_cast<TimeCollectionViewCell*>(strip->collectionView->cellForItemAt({0, i}));
            if (!item) return {};
            passed.append(item->timeLbl->textColor() == prayerPassedColor());
        }
        return passed;
    }

    static QString nextPrayerOnScreen(MainViewController* screen) {
        auto* header =
            qobject_cast<WeatherTableViewCell*>(screen->tableView->cellForRowAt(IndexPath::forRow(0)));
        // This marker contains no prayer name, so a missing header fails the prayer checks. A
        // hidden next-prayer label reads as empty.
        if (!header) return QStringLiteral("(no header on screen)");
        return header->nextPrayerLabel()->isHidden() ? QString() : header->nextPrayerLabel()->text();
    }

    // Every text the table's cells show.
    static QStringList textsOnScreen(MainViewController* screen) {
        QStringList texts;
        for (TableViewCell* cell : screen->tableView->visibleCells())
            for (Label* label : cell->findChildren<Label*>())
                if (label->isVisibleTo(cell) && !label->text().isEmpty()) texts.append(label->text());
        return texts;
    }

    // The clock moves to the moment; the screen's timer fires as it does then.
    static void clockReaches(MainViewController* screen, double moment) {
        auto* timer = screen->findChild<WallClockTimer*>();
        ASSERT_NE(timer, nullptr) << "the screen follows no clock";
        ASSERT_TRUE(timer->isActive()) << "the screen stopped following the clock";
        // The spy is attached before the clock moves, so a timeout emitted while the clock is set
        // is already counted. Otherwise it waits up to waitCap.
        QSignalSpy fired(timer, &WallClockTimer::timeout);
        Clock::setForTesting(Date{moment});
        ASSERT_TRUE(fired.count() > 0 || fired.wait(waitCap));
        uitest::flushLayout(5);
    }

    // Riyadh's Asr on the 11 June, from the answer's "HH:mm".
    static double asrMoment(MainViewController* screen) {
        const QString t = screen->viewModel->weather.prayerTimes->timings->Asr.value_or(QString());
        // For example, an Asr of "15:17 (+03)" splits into "15" and "17 (+03)". left(2) keeps
        // "17", and 15*3600 + 17*60 = 55020 seconds is added to the fixed base. A missing Asr
        // gives the base itself.
        return 1718053200 + t.section(u':', 0, 0).toInt() * 3600 + t.section(u':', 1, 1).left(2).toInt() * 60;
    }

    // Jeddah, a saved city, chosen in the strip while the weather service fails.
    void chooseJeddahWhileTheServiceFails(MainViewController* screen) {
        const QVariantMap jeddah{{"name", "Jeddah"}, {"lat", 21.5433}, {"lon", 39.1728}};
        // The city is saved first so that it is in the saved list. Then the service fails, and the
        // city is selected without a cell.
        addSavedCity(jeddah);
        weatherFails();
        screen->citiesCellDidSelectCity(nullptr, jeddah);
        waitForTheAlert(screen);
    }

    static MainViewControllerPresentation emptyRows() {
        MainViewControllerPresentation empty;
        // The saved cities are read at call time, so once Jeddah is saved the expected rows
        // include it, and the comparison covers the cities strip too.
        empty.update(WeatherModel{}, loadSavedCities());
        return empty;
    }
};

TEST_F(FailedRefreshTest, TheRowsOfThePlaceOnScreenStayAndFollowTheClock) {
    MainViewController* screen = launched();
    ASSERT_TRUE(screen->viewModel->weather.prayerTimes);
    // Asr must lie ahead of the fixed moment, so that moving past it is a change the screen must
    // show.
    ASSERT_GT(asrMoment(screen), double(servicesMoment)) << "the sample's Asr comes after 12:41";
    const QString beforeAsr = nextPrayerOnScreen(screen);
    ASSERT_TRUE(beforeAsr.contains(L("Asr"))) << beforeAsr.toStdString();
    // The rows are copied before the failure so they can be compared with the rows after it.
    const QList<PresentationRow> rows = screen->presentation.rows;

    // The laptop wakes offline: the activation's refresh fails.
    weatherFails();
    // This simulates an activation, whose refresh now fails.
    screen->applicationDidBecomeActiveWithNotification();
    waitForTheAlert(screen);
    EXPECT_EQ(screen->presentation.rows, rows) << "the last good rows stay, whole";
    expectTableShowsModel(screen, QString());

    // Asr passes while it stays offline: the rows move on as they do after a good answer.
    clockReaches(screen, asrMoment(screen) + 1);
    EXPECT_TRUE(nextPrayerOnScreen(screen).contains(L("Maghrib")))
        << nextPrayerOnScreen(screen).toStdString();
    // After Asr, the first four of the six items show the passed colour and the last two do not.
    EXPECT_EQ(passedOnScreen(screen), QList<bool>({true, true, true, true, false, false}));
    expectTableShowsModel(screen, QString());
}

TEST_F(FailedRefreshTest, AnotherPlaceThatFailsShowsItsOwnEmptyRowsOnly) {
    MainViewController* screen = launched();
    // Row 0 is the header and row 1 the sun card.
    auto* header = qobject_cast<WeatherTableViewCell*>(screen->tableView->cellForRowAt(IndexPath::forRow(0)));
    auto* sun = qobject_cast<SunRiseSetWindCell*>(screen->tableView->cellForRowAt(IndexPath::forRow(1)));
    ASSERT_NE(header, nullptr);
    ASSERT_NE(sun, nullptr);
    // What Riyadh's header and sun card show that their empty rows do not.
    std::unique_ptr<WeatherTableViewCell> emptyHeader(WeatherTableViewCell::fromPrototype());
    emptyHeader->presenttaion = WeatherCellPresentation{};
    emptyHeader->updateView();
    std::unique_ptr<SunRiseSetWindCell> emptySun(SunRiseSetWindCell::prototype());
    emptySun->presentation = SunRiseSetWindPresentation{};
    emptySun->updateView();
    // Texts the empty rows also show, such as placeholders, are left out, so only texts particular
    // to Riyadh are checked for absence later.
    const QStringList empty = shownTexts(emptyHeader.get()) + shownTexts(emptySun.get());
    QStringList riyadh;
    for (const QString& text : shownTexts(header) + shownTexts(sun))
        if (!empty.contains(text) && text != QStringLiteral("(hidden)") && !text.isEmpty())
            riyadh.append(text);
    // Without the wind speed and temperature among them, the absence check below could pass
    // without telling the places apart.
    ASSERT_TRUE(riyadh.contains(sun->windSpeedLbl->text())) << "the sample's wind must tell the places apart";
    ASSERT_TRUE(riyadh.contains(header->tempLbl->text()));

    chooseJeddahWhileTheServiceFails(screen);
    EXPECT_EQ(screen->presentation.rows, emptyRows().rows);
    // There is no prayer row for a place without an answer.
    EXPECT_EQ(screen->presentation.prayerIndex, -1);
    expectTableShowsModel(screen, QStringLiteral("Jeddah"));
    const QStringList shown = textsOnScreen(screen);
    for (const QString& text : riyadh)
        EXPECT_FALSE(shown.contains(text)) << "Riyadh's " << text.toStdString();
    // No text may begin with the localized "Prayer Times", whatever follows it.
    for (const QString& text : shown) EXPECT_FALSE(text.startsWith(L("Prayer Times"))) << text.toStdString();
    header = qobject_cast<WeatherTableViewCell*>(screen->tableView->cellForRowAt(IndexPath::forRow(0)));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->locationNameLbl->text(), QStringLiteral("Jeddah"));
    EXPECT_TRUE(header->nextPrayerLabel()->isHidden());

    // The clock moving on changes nothing of these rows but stays followed.
    clockReaches(screen, double(servicesMoment) + 12 * 3600);
    EXPECT_EQ(screen->presentation.rows, emptyRows().rows);
    expectTableShowsModel(screen, QStringLiteral("Jeddah"));
}

class FailedRefreshOnScreen : public FailedRefreshTest,
                              public ::testing::WithParamInterface<std::tuple<const char*, int>> {};

// Both failure roads, in both languages at a phone's and a desktop's width, written to
// KESTROVA_RENDER_DIR when it is set, to look at.
TEST_P(FailedRefreshOnScreen, BothRoadsPaintFinishedRows) {
    // Plain names, not a structured binding: the lambda below captures them.
    const char* const language = std::get<0>(GetParam());
    const int width = std::get<1>(GetParam());
    UserDefaults::standard().setObject(QVariantList{QString::fromLatin1(language)}, "AppleLanguages");
    Localization::reload();
    MainViewController* screen = launched();
    QTemporaryDir out;
    const QString dir = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
    // Each render first re-fits the window to the content at the given width. The file is named
    // for example "failed-same-place-ar-390.png".
    const auto render = [&](const char* road) {
        showAllRows(screen, width);
        const QString path = dir + QStringLiteral("/failed-%1-%2-%3.png")
                                       .arg(QString::fromLatin1(road), QString::fromLatin1(language))
                                       .arg(width);
        ASSERT_TRUE(uitest::renderToPng(window(), path));
        // The picture must be exactly as wide as the window.
        EXPECT_EQ(QImage(path).width(), width);
    };

    weatherFails();
    // The refresh for the place already on screen fails first.
    screen->refresh();
    waitForTheAlert(screen);
    // The alert is dismissed without animation before rendering, so it does not cover the rows.
    presentedAlerts().first()->dismissViewController(false);
    ASSERT_TRUE(waitUntil([&] { return presentedAlerts().isEmpty(); }));
    render("same-place");
    expectTableShowsModel(screen, QString());

    chooseJeddahWhileTheServiceFails(screen);
    presentedAlerts().first()->dismissViewController(false);
    ASSERT_TRUE(waitUntil([&] { return presentedAlerts().isEmpty(); }));
    render("other-place");
    expectTableShowsModel(screen, QStringLiteral("Jeddah"));
}

// This gives four runs: en and ar, each at 390 and 900.
INSTANTIATE_TEST_SUITE_P(LanguagesAndWidths, FailedRefreshOnScreen,
                         ::testing::Combine(::testing::Values("en", "ar"), ::testing::Values(390, 900)));

}  // namespace
}  // namespace kestrova::testing
