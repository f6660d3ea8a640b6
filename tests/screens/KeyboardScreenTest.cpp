// The forecast screen with a keyboard: the scroll keys move its table, and Esc closes the
// language sheet, the method sheet, the day-detail sheet and the reminder time picker with
// the same result as their Cancel (or, for the day sheet, as its dismissal).
#include <QApplication>
#include <QTemporaryDir>

#include "Platform/UI/Button.h"
#include "RenderToPng.h"
#include "ScreenTestSupport.h"
#include "Screens/Reminders/AlarmHelper.h"
#include "Screens/Sheets/DailyPopupViewController.h"

namespace kestrova::testing {
namespace {

class KeyboardScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
    }
    MainViewController* answeredScreen() {
        MainViewController* screen = launch();
        EXPECT_TRUE(waitUntil([&] { return hasRow(screen, "DailyWeatherTableViewCell"); }));
        uitest::flushLayout();
        return screen;
    }
    // The key where the keyboard sends it: the focused view (and up through its superviews),
    // or the window when no view of it has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus && focus->window() == window() ? focus : static_cast<QWidget*>(window());
        QTest::keyClick(target, key, modifiers);
    }
    AlertController* topAlert() const {
        return qobject_cast<AlertController*>(window() ? window()->topViewController() : nullptr);
    }
    static Button* buttonTitled(View* in, const QString& title) {
        for (Button* b : in->findChildren<Button*>())
            if (b->currentTitle() == title) return b;
        return nullptr;
    }
    enum class Way { Cancel, Escape };
};

TEST_F(KeyboardScreenTest, TheScrollKeysMoveTheForecastTable) {
    MainViewController* screen = answeredScreen();
    TableView* table = screen->tableView;
    ASSERT_TRUE(table);
    const qreal top = table->minimumContentOffset().y();
    const qreal bottom = table->maximumContentOffset().y();
    ASSERT_GT(bottom, top + table->keyPageStep()) << "the answered forecast is taller than two screens";
    ASSERT_DOUBLE_EQ(table->contentOffset().y(), top);

    press(Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), top + table->keyPageStep());
    press(Qt::Key_Down);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), top + table->keyPageStep() + ScrollView::keyLineStep);
    press(Qt::Key_Up);
    press(Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), top);
    press(Qt::Key_End);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), bottom);
    uitest::flushLayout();
    // The rows at the end are laid out, as after a drag there.
    EXPECT_FALSE(table->visibleCells().isEmpty());
    press(Qt::Key_Home);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), top);
    press(Qt::Key_Up);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), top);
}

TEST_F(KeyboardScreenTest, EscOnTheLanguageSheetIsItsCancel) {
    MainViewController* screen = launch();
    for (Way way : {Way::Cancel, Way::Escape}) {
        SCOPED_TRACE(int(way));
        screen->showLanguagePicker();
        ASSERT_TRUE(topAlert());
        if (way == Way::Cancel)
            topAlert()->performAction(topAlert()->actions().last());
        else
            press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return topAlert() == nullptr; }));
        drainMainQueue();
        EXPECT_EQ(this->screen(), screen) << "the screen is not rebuilt";
        EXPECT_FALSE(UserDefaults::standard().object("AppleLanguages").isValid());
    }
}

TEST_F(KeyboardScreenTest, EscOnTheMethodSheetIsItsCancel) {
    useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
    MainViewController* screen = launch();
    for (Way way : {Way::Cancel, Way::Escape}) {
        SCOPED_TRACE(int(way));
        const int loads = screen->adHelper->bannerView->loadCount();
        screen->showPrayerMethodPicker();
        ASSERT_TRUE(topAlert());
        if (way == Way::Cancel)
            topAlert()->performAction(topAlert()->actions().last());
        else
            press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return topAlert() == nullptr; }));
        drainMainQueue();
        EXPECT_FALSE(UserDefaults::standard().object("PrayerMethod").isValid());
        EXPECT_EQ(screen->adHelper->bannerView->loadCount(), loads);
    }
}

TEST_F(KeyboardScreenTest, EscClosesTheDayDetailSheetAsItsDismissalDoes) {
    MainViewController* screen = answeredScreen();
    ASSERT_FALSE(screen->viewModel->weather.daily.isEmpty());
    screen->showDayDetail(screen->viewModel->weather.daily.first());
    QPointer<DailyPopupViewController> sheet =
        qobject_cast<DailyPopupViewController*>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil([&] { return sheet->transitionCoordinator() == nullptr; }));
    const qreal offset = screen->tableView->contentOffset().y();
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !sheet; }));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(this->screen(), screen);
    EXPECT_DOUBLE_EQ(screen->tableView->contentOffset().y(), offset);
}

TEST_F(KeyboardScreenTest, EscOnTheTimePickerIsItsCancelAndSavesNothing) {
    MainViewController* screen = launch();
    AlarmHelper* helper = screen->alarmHelper;
    const QString title = screen->alarmButton->titleForState(ControlStateNormal);
    const auto stored = [] {
        UserDefaults& d = UserDefaults::standard();
        return QList<qint64>{d.integer(AlarmHelper::hourKey), d.integer(AlarmHelper::minuteKey),
                             d.integer(AlarmHelper::halfDayKey)};
    };
    const QList<qint64> before = stored();
    ASSERT_EQ(before, (QList<qint64>{9, 0, 1}));
    const int scheduled = int(UserNotificationCenter::current().pendingNotificationRequests().size());
    for (Way way : {Way::Cancel, Way::Escape}) {
        SCOPED_TRACE(int(way));
        helper->showPicker(screen);
        QPointer<View> overlay = helper->timeV;
        ASSERT_TRUE(overlay && overlay->isVisible());
        // Turn the wheels: 7:45 AM is held, not stored.
        helper->didSelectRow(helper->timePicker, 6, 0);
        helper->didSelectRow(helper->timePicker, 9, 1);
        helper->didSelectRow(helper->timePicker, 0, 2);
        ASSERT_EQ(helper->alarmH, 7);
        if (way == Way::Cancel) {
            Button* cancel = buttonTitled(overlay, QStringLiteral("Cancel"));
            ASSERT_TRUE(cancel);
            cancel->sendActions(ControlEvent::TouchUpInside);
        } else {
            press(Qt::Key_Escape);
        }
        EXPECT_TRUE(!overlay || !overlay->parentWidget());
        EXPECT_EQ((QList<qint64>{helper->alarmH, helper->alarmM, helper->alarmAM}), before);
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(helper->alarmString, "09:00 PM");
        EXPECT_EQ(screen->alarmButton->titleForState(ControlStateNormal), title);
        EXPECT_EQ(int(UserNotificationCenter::current().pendingNotificationRequests().size()), scheduled);
    }
    // With the picker gone, Esc finds nothing to close.
    press(Qt::Key_Escape);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// The sheets and the picker that Esc closes, in both languages in a phone-wide and a wide
// window (written to KESTROVA_RENDER_DIR when it is set).
class KeyboardRenderTest : public KeyboardScreenTest,
                           public ::testing::WithParamInterface<std::tuple<const char*, int>> {};

TEST_P(KeyboardRenderTest, TheSheetsAndThePickerArePaintedAtEachWidth) {
    const QString language = QString::fromLatin1(std::get<0>(GetParam()));
    const int width = std::get<1>(GetParam());
    UserDefaults::standard().setObject(QVariantList{language}, "AppleLanguages");
    Localization::reload();
    MainViewController* screen = answeredScreen();
    window()->resize(width, Window::defaultHeight);
    uitest::flushLayout(5);
    QTemporaryDir out;
    const QString dir = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
    const QString name = QStringLiteral("%1/keys-%2-%3").arg(dir, language).arg(width);
    const auto render = [&](const QString& what) {
        uitest::flushLayout(5);
        EXPECT_TRUE(uitest::renderToPng(window(), name + what, 1)) << what.toStdString();
    };

    screen->showLanguagePicker();
    ASSERT_TRUE(waitUntil([&] { return topAlert() && !topAlert()->transitionCoordinator(); }));
    render(QStringLiteral("-language.png"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return topAlert() == nullptr; }));

    screen->showPrayerMethodPicker();
    ASSERT_TRUE(topAlert());
    render(QStringLiteral("-method.png"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return topAlert() == nullptr; }));

    screen->showDayDetail(screen->viewModel->weather.daily.first());
    ViewController* sheet = screen->presentedViewController();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil([&] { return !sheet->transitionCoordinator(); }));
    render(QStringLiteral("-day.png"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen->presentedViewController() == nullptr; }));

    screen->alarmHelper->showPicker(screen);
    render(QStringLiteral("-picker.png"));
    press(Qt::Key_Escape);
    EXPECT_TRUE(!screen->alarmHelper->timeV || !screen->alarmHelper->timeV->parentWidget());

    press(Qt::Key_PageDown);
    EXPECT_GT(screen->tableView->contentOffset().y(), screen->tableView->minimumContentOffset().y());
    render(QStringLiteral("-paged.png"));
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndWidths, KeyboardRenderTest,
                         ::testing::Combine(::testing::Values("en", "ar"), ::testing::Values(390, 900)));

}  // namespace
}  // namespace kestrova::testing
