// The forecast screen's settings: the language sheet that rebuilds the screen, the method
// sheet, the alarm button, and the table's taps and cell answers.
#include <QGuiApplication>

#include "Platform/UI/Button.h"
#include "Platform/UI/StackView.h"
#include "ScreenTestSupport.h"
#include "Screens/Reminders/AlarmHelper.h"
#include "Screens/Forecast/Cells/CitiesTableViewCell.h"
#include "Screens/Sheets/PresentationController.h"
#include "Screens/Search/SearchViewController.h"

namespace kestrova::testing {
namespace {

using Endpoint = SampleServices::Endpoint;

// The position source never answers, so a launched screen has no position unless a test gives it
// one.
class SheetsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
    }
    // Returns the window's top controller if it is an alert, otherwise null. Null is also returned
    // with no window; tests read null as "no sheet open".
    AlertController* topAlert() const {
        ViewController* top = window() ? window()->topViewController() : nullptr;
        return qobject_cast<AlertController*>(top);
    }
    // Titles in action order, Cancel included.
    QStringList titles(const AlertController* alert) const {
        QStringList list;
        for (const AlertAction* action : alert->actions()) list.append(action->title());
        return list;
    }
    // Taps the sheet's action with the title and waits until a new screen is the root.
    MainViewController* chooseLanguage(MainViewController* screen, const QString& title) {
        // Opens the picker and performs every action whose title matches. It then waits until a
        // different screen is the root and returns that screen, or null if no sheet appeared.
        screen->showLanguagePicker();
        AlertController* sheet = topAlert();
        EXPECT_NE(sheet, nullptr);
        if (!sheet) return nullptr;
        EXPECT_EQ(sheet->preferredStyle(), AlertControllerStyle::ActionSheet);
        for (AlertAction* action : sheet->actions())
            if (action->title() == title) sheet->performAction(action);
        // Held in a QPointer so the comparison still works after the old screen is deleted and
        // reads as null.
        QPointer<MainViewController> old(screen);
        // Uses EXPECT rather than ASSERT because the helper returns a value.
        EXPECT_TRUE(waitUntil([&] { return this->screen() && this->screen() != old.data(); }));
        return this->screen();
    }
};

// The top bar stack holds exactly the alarm button and then the language button, with the sizes
// and borders checked below.
TEST_F(SheetsTest, TheGlobeButtonFollowsTheAlarmButtonInTheTopBar) {
    MainViewController* screen = launch();
    auto* bar = qobject_cast<StackView*>(screen->alarmButton->superview());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->arrangedSubviews().size(), 2);
    EXPECT_EQ(bar->arrangedSubviews()[0], screen->alarmButton.data());
    EXPECT_EQ(bar->arrangedSubviews()[1], screen->languageButton.data());
    EXPECT_EQ(screen->languageButton->titleForState(ControlStateNormal), QString::fromUcs4(U"\U0001F310"));
    EXPECT_EQ(screen->languageButton->accessibilityLabel(), QString("Language"));
    EXPECT_EQ(screen->languageButton->anchors().width, 48.0);
    EXPECT_EQ(screen->languageButton->borderWidth(), 1.5);
    EXPECT_EQ(screen->alarmButton->borderWidth(), 1.5);
}

// Launch counts one opening, and Cancel keeps the same screen with no override stored. Each later
// choice rebuilds the screen in the new language and adds one to openCount.
TEST_F(SheetsTest, LanguageChoicesStoreOrClearTheOverrideAndRebuildTheScreen) {
    MainViewController* screen = launch();
    EXPECT_EQ(UserDefaults::standard().integer("openCount"), 1);
    screen->showLanguagePicker();
    ASSERT_NE(topAlert(), nullptr);
    EXPECT_EQ(topAlert()->alertTitle(), QString("Language"));
    EXPECT_EQ(titles(topAlert()), QStringList({"Device Language", "English", "العربية", "Cancel"}));
    EXPECT_EQ(topAlert()->actions().last()->style(), AlertActionStyle::Cancel);
    EXPECT_EQ(topAlert()->popoverPresentationController()->sourceView, screen->languageButton.data());
    topAlert()->performAction(topAlert()->actions().last());
    ASSERT_TRUE(waitUntil([&] { return topAlert() == nullptr; }));
    EXPECT_EQ(this->screen(), screen);
    EXPECT_FALSE(UserDefaults::standard().object("AppleLanguages").isValid());

    struct Step {
        QString title;
        std::optional<QStringList> stored;
        Qt::LayoutDirection direction;
        QString forecastTitle;
    } steps[] = {
        {"English", QStringList{"en"}, Qt::LeftToRight, "Forecast unavailable"},
        {"العربية", QStringList{"ar"}, Qt::RightToLeft, "التوقعات غير متاحة"},
        {"Device Language", std::nullopt, Qt::LeftToRight, "Forecast unavailable"},
    };
    // The expected openCount starts at 1 from the launch and grows by one with each rebuild.
    qint64 loads = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.title.toStdString());
        const QString arabicTitle = QString("لغة الجهاز");
        // Once Arabic is chosen, the sheet itself is in Arabic, so the Device Language step must
        // tap the Arabic title.
        const QString title = step.title == "Device Language" && Localization::languageCode() == "ar"
                                  ? arabicTitle
                                  : step.title;
        screen = chooseLanguage(screen, title);
        ASSERT_NE(screen, nullptr);
        ++loads;
        const QVariant stored = UserDefaults::standard().object("AppleLanguages");
        // English and Arabic store a one-item list under AppleLanguages. Device Language removes
        // the key.
        if (step.stored) {
            ASSERT_EQ(stored.typeId(), QMetaType::QVariantList);
            EXPECT_EQ(stored.toStringList(), *step.stored);
        } else {
            EXPECT_FALSE(stored.isValid());
        }
        // The new screen ran its whole set-up in the new language.
        EXPECT_EQ(UserDefaults::standard().integer("openCount"), loads);
        EXPECT_EQ(qApp->layoutDirection(), step.direction);
        EXPECT_EQ(L("Forecast unavailable"), step.forecastTitle);
        EXPECT_EQ(screen->alarmButton->titleForState(ControlStateNormal).startsWith(L("Alarm Time:")), true);
        // The rebuilt screen's web manager must report to the new screen, not the one it replaced.
        EXPECT_EQ(screen->webManager->delegate(), static_cast<WebManagerDelegate*>(screen));
    }
}

// The method sheet has 16 actions: methods at positions 0 to 14 and Cancel at 15. The stored
// service number differs from the position: 0 stores 1, 5 stores 7 and 14 stores 0.
TEST_F(SheetsTest, TheMethodSheetStoresTheServiceNumberOfThePickedMethod) {
    MainViewController* screen = launch();
    struct Case {
        int position;
        qint64 stored;
    } cases[] = {{0, 1}, {5, 7}, {14, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        screen->showPrayerMethodPicker();
        AlertController* sheet = topAlert();
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->actions().size(), 16);
        EXPECT_EQ(sheet->alertTitle(), QString());
        EXPECT_EQ(sheet->actions()[0]->title(), QString("University of Islamic Sciences, Karachi"));
        EXPECT_EQ(sheet->actions()[14]->title(), QString("Shia Ithna-Ansari"));
        EXPECT_EQ(sheet->actions()[15]->style(), AlertActionStyle::Cancel);
        EXPECT_EQ(sheet->popoverPresentationController()->sourceView, screen->alarmButton.data());
        // The banner load count is read before the pick, so each pick must add exactly one load.
        const int loads = screen->adHelper->bannerView->loadCount();
        sheet->performAction(sheet->actions()[c.position]);
        ASSERT_TRUE(waitUntil([&] { return topAlert() == nullptr; }));
        EXPECT_EQ(UserDefaults::standard().storedInteger("PrayerMethod"), c.stored);
        // No position: nothing is refreshed, the banner is reloaded.
        EXPECT_EQ(screen->adHelper->bannerView->loadCount(), loads + 1);
    }
    // A short wait lets any late weather request reach the log.
    QTest::qWait(100);
    EXPECT_TRUE(services.requestLog(Endpoint::Weather).isEmpty());
}

// With a position set, picking position 5 sends a prayer request with method 7. Cancel and an
// action from outside the sheet then both leave 7 stored.
TEST_F(SheetsTest, AMethodPickedWithAPositionRefreshesWithIt) {
    MainViewController* screen = launch();
    screen->webManager->setCurrentLocation(CLLocation(24.7136, 46.6753));
    screen->showPrayerMethodPicker();
    topAlert()->performAction(topAlert()->actions()[5]);
    ASSERT_TRUE(waitUntil([&] { return !services.requestLog(Endpoint::Prayer).isEmpty(); }));
    EXPECT_EQ(queryOf(services.requestLog(Endpoint::Prayer).first()).queryItemValue("method"), QString("7"));

    // Cancel changes nothing.
    screen->showPrayerMethodPicker();
    topAlert()->performAction(topAlert()->actions().last());
    ASSERT_TRUE(waitUntil([&] { return topAlert() == nullptr; }));
    EXPECT_EQ(UserDefaults::standard().storedInteger("PrayerMethod"), 7);
    // An action that is not one of the sheet's changes nothing either.
    AlertAction stranger("Other", AlertActionStyle::Default);
    screen->selectPrayerMethod(&stranger);
    EXPECT_EQ(UserDefaults::standard().storedInteger("PrayerMethod"), 7);
}

// With prayerIndex at 4, only row 4 opens the method sheet; its neighbours 3 and 5 and row 0 open
// nothing.
TEST_F(SheetsTest, ATapOnThePrayerRowOpensTheMethodSheetAndOtherRowsDoNothing) {
    MainViewController* screen = launch();
    screen->presentation.prayerIndex = 4;
    for (int row : {0, 3, 5}) {
        screen->didSelectRowAt(screen->tableView, IndexPath::forRow(row));
        EXPECT_EQ(topAlert(), nullptr) << row;
    }
    screen->didSelectRowAt(screen->tableView, IndexPath::forRow(4));
    ASSERT_NE(topAlert(), nullptr);
    EXPECT_EQ(topAlert()->actions().size(), 16);
}

// Each case calls timeTableCell with no cell and index 2. The prayer strip opens the method sheet
// only in the normal layout, not in the prayer-first layout.
TEST_F(SheetsTest, StripTapsFollowTheStripKindAndTheLayout) {
    MainViewController* screen = launch();
    struct Case {
        bool prayerFirst;
        TimeTableType type;
        bool opensSheet;
    } cases[] = {{false, TimeTableType::prayer, true},
                 {false, TimeTableType::hourly, false},
                 {false, TimeTableType::daily, false},  // no day is stored yet
                 {true, TimeTableType::prayer, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        // The layout switch is set again for every case.
        setPrayerFirstLayoutForTesting(c.prayerFirst);
        screen->timeTableCell(nullptr, c.type, 2);
        EXPECT_EQ(topAlert() != nullptr, c.opensSheet);
        // An open sheet is cancelled and the test waits for it to close, so the next case starts
        // with no alert.
        if (topAlert()) {
            topAlert()->performAction(topAlert()->actions().last());
            ASSERT_TRUE(waitUntil([&] { return topAlert() == nullptr; }));
        }
    }
}

// Add presents a search that can cancel and is not full screen. A change listing Current Place and
// Cairo stores only Cairo.
TEST_F(SheetsTest, TheAddButtonOpensACancellableSearchAndDeletedCitiesAreStored) {
    MainViewController* screen = launch();
    screen->citiesCellDidTapAdd(nullptr);
    auto* search = qobject_cast<SearchViewController*>(screen->presentedViewController());
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->canCancel);
    EXPECT_NE(search->modalPresentationStyle(), ModalPresentationStyle::FullScreen);

    screen->citiesCellDidChangeCities(nullptr, {{{"name", "Current Place"}, {"lat", 0.0}, {"lon", 0.0}},
                                                {{"name", "Cairo"}, {"lat", 30.0444}, {"lon", 31.2357}}});
    const QVariantList stored = UserDefaults::standard().array("citiesList").value_or(QVariantList{});
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].toMap().value("name").toString(), QString("Cairo"));

    // The cities row shows the stored list even when the row model's copy is older.
    CitiesTableViewCellPresentation older;
    older.cities = QList<QVariantMap>{{{"name", "Current Place"}, {"lat", 0.0}, {"lon", 0.0}}};
    screen->presentation.rows = {PresentationRow{older, "CitiesCell"}};
    auto* strip =
        qobject_cast<CitiesTableViewCell*>(screen->cellForRowAt(screen->tableView, IndexPath::forRow(0)));
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->presentation() && strip->presentation()->cities);
    ASSERT_EQ(strip->presentation()->cities->size(), 2);
    EXPECT_EQ(strip->presentation()->cities->last().value("name").toString(), QString("Cairo"));
    EXPECT_EQ(strip->delegate(), static_cast<CitiesCellDelegate*>(screen));
}

// Hour 7, minute 45 and alarmAM 0 give "07:45 AM". The time is saved before the delegate call that
// retitles the button.
TEST_F(SheetsTest, ANewReminderTimeRetitlesTheAlarmButton) {
    MainViewController* screen = launch();
    screen->alarmHelper->alarmH = 7;
    screen->alarmHelper->alarmM = 45;
    screen->alarmHelper->alarmAM = 0;
    screen->alarmHelper->saveAlarmTime();
    screen->alarmHelperDidSelectTime(screen->alarmHelper);
    EXPECT_EQ(screen->alarmButton->titleForState(ControlStateNormal), QString("Alarm Time: 07:45 AM"));
}

// Neither a prayerIndex of -1 nor 40, which has no row, moves the table.
TEST_F(SheetsTest, TheNextPrayerTapScrollsOnlyToAPrayerRowThatExists) {
    MainViewController* screen = launch();
    screen->presentation.prayerIndex = -1;
    screen->weatherCellDidTapNextPrayer(nullptr);
    EXPECT_EQ(screen->tableView->contentOffset().y(), 0.0);
    screen->presentation.prayerIndex = 40;
    screen->weatherCellDidTapNextPrayer(nullptr);
    EXPECT_EQ(screen->tableView->targetContentOffset().y(), 0.0);
}

// Once the delivered position fills the rows, prayerIndex is 4. The tap sets a target offset above
// 0, and the content offset then follows it.
TEST_F(SheetsTest, WithAPrayerRowTheNextPrayerTapScrollsItTowardsTheMiddle) {
    useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
    MainViewController* screen = launch();
    ASSERT_TRUE(waitUntil([&] { return hasRow(screen, "DailyWeatherTableViewCell"); }));
    ASSERT_EQ(screen->presentation.prayerIndex, 4);
    screen->weatherCellDidTapNextPrayer(nullptr);
    EXPECT_GT(screen->tableView->targetContentOffset().y(), 0.0);
    ASSERT_TRUE(waitUntil([&] { return screen->tableView->contentOffset().y() > 0; }));
}

TEST_F(SheetsTest, ACustomPresentationGetsTheSheetController) {
    MainViewController* screen = launch();
    ViewController presented;
    // The test owns the returned controller through the unique_ptr. It must be a
    // screens::PresentationController linking the presented and presenting controllers.
    std::unique_ptr<PresentationController> sheet(
        screen->presentationControllerForPresented(&presented, screen, nullptr));
    ASSERT_NE(dynamic_cast<screens::PresentationController*>(sheet.get()), nullptr);
    EXPECT_EQ(sheet->presentedViewController(), &presented);
    EXPECT_EQ(sheet->presentingViewController(), screen);
}

}  // namespace
}  // namespace kestrova::testing
