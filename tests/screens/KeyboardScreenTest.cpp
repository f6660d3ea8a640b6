// The forecast screen with a keyboard: the scroll keys move its table, and Esc closes the
// language sheet, the method sheet, the day-detail sheet and the reminder time picker with
// the same result as their Cancel (or, for the day sheet, as its dismissal).
#include <QApplication>
#include <QTemporaryDir>

#include "Platform/UI/Button.h"
#include "Platform/UI/PickerView.h"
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

    // A key as the keyboard sends it: into the window, which hands it to its focused view.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window()->windowHandle(), key, modifiers);
    }
    static bool pickerShown(MainViewController* screen) {
        return screen->alarmHelper->timeV && screen->alarmHelper->timeV->isVisible();
    }
    static QList<qint64> storedTime() {
        UserDefaults& d = UserDefaults::standard();
        return {d.integer(AlarmHelper::hourKey), d.integer(AlarmHelper::minuteKey),
                d.integer(AlarmHelper::halfDayKey)};
    }
};

TEST_F(KeyboardScreenTest, AtStartSpaceScrollsTheForecastAndTabReachesTheAlarmButton) {
    MainViewController* screen = answeredScreen();
    TableView* table = screen->tableView;
    const qreal top = table->minimumContentOffset().y();
    ASSERT_DOUBLE_EQ(table->contentOffset().y(), top);

    type(Qt::Key_Space);
    EXPECT_FALSE(pickerShown(screen)) << "Space is the forecast's, not the alarm button's";
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), top + table->keyPageStep());
    type(Qt::Key_Home);
    type(Qt::Key_Down);
    type(Qt::Key_Space);
    EXPECT_FALSE(pickerShown(screen));
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), top + ScrollView::keyLineStep + table->keyPageStep());

    // Tab goes on from the forecast to the buttons; Space on the alarm button opens the picker.
    int tabs = 0;
    while (window()->focusWidget() != screen->alarmButton && tabs < 200) {
        type(Qt::Key_Tab);
        ++tabs;
    }
    ASSERT_EQ(window()->focusWidget(), screen->alarmButton.data()) << "after " << tabs << " tabs";
    type(Qt::Key_Space);
    EXPECT_TRUE(pickerShown(screen));
    type(Qt::Key_Escape);
    EXPECT_FALSE(pickerShown(screen));
    // The focus is back on the button that opened the picker.
    EXPECT_EQ(window()->focusWidget(), screen->alarmButton.data());
}

// The time picker open over the forecast, in both languages (its wheels read left to right in
// Arabic too, so Right goes to the minutes there as well).
class PickerKeysTest : public KeyboardScreenTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PickerKeysTest, TheWheelsTakeTheKeysAndTheForecastBehindStaysWhereItIs) {
    UserDefaults::standard().setObject(QVariantList{QString::fromLatin1(GetParam())}, "AppleLanguages");
    Localization::reload();
    MainViewController* screen = answeredScreen();
    TableView* table = screen->tableView;
    AlarmHelper* helper = screen->alarmHelper;
    type(Qt::Key_PageDown);
    const qreal offset = table->contentOffset().y();
    ASSERT_GT(offset, table->minimumContentOffset().y());
    ASSERT_EQ(storedTime(), (QList<qint64>{9, 0, 1}));

    QTest::mouseClick(screen->alarmButton, Qt::LeftButton);
    ASSERT_TRUE(pickerShown(screen));
    QPointer<PickerView> picker = helper->timePicker;
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->selectedRowInComponent(0), 8);
    for (Qt::Key key : {Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_Space}) {
        type(key);
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), offset) << key;
        EXPECT_TRUE(pickerShown(screen)) << key;
    }
    struct Step {
        Qt::Key key;
        int wheel;  // the focused wheel afterwards
        QList<int> rows;
    } steps[] = {
        {Qt::Key_Up, 0, {7, 0, 1}},    {Qt::Key_Down, 0, {8, 0, 1}}, {Qt::Key_Down, 0, {9, 0, 1}},
        {Qt::Key_Right, 1, {9, 0, 1}}, {Qt::Key_Down, 1, {9, 1, 1}}, {Qt::Key_Tab, 2, {9, 1, 1}},
        {Qt::Key_Up, 2, {9, 1, 0}},    {Qt::Key_Up, 2, {9, 1, 0}},   {Qt::Key_Right, 2, {9, 1, 0}},
        {Qt::Key_Left, 1, {9, 1, 0}},  {Qt::Key_Tab, 2, {9, 1, 0}},  {Qt::Key_Tab, 0, {9, 1, 0}},
        {Qt::Key_Left, 0, {9, 1, 0}},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        type(step.key);
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->focusedComponent(), step.wheel);
        EXPECT_EQ((QList<int>{picker->selectedRowInComponent(0), picker->selectedRowInComponent(1),
                              picker->selectedRowInComponent(2)}),
                  step.rows);
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), offset);
    }
    // The wheels hold 10:05 AM; nothing is stored before Select.
    EXPECT_EQ((QList<qint64>{helper->alarmH, helper->alarmM, helper->alarmAM}), (QList<qint64>{10, 5, 0}));
    EXPECT_EQ(storedTime(), (QList<qint64>{9, 0, 1}));

    type(Qt::Key_Return);
    EXPECT_FALSE(pickerShown(screen));
    EXPECT_EQ(storedTime(), (QList<qint64>{10, 5, 0}));
    const QString title = screen->alarmButton->titleForState(ControlStateNormal);
    EXPECT_TRUE(title.contains("10:05")) << title.toStdString();
    EXPECT_EQ(title, helper->alarmTitle());
    // The keys are the forecast's again.
    type(Qt::Key_Space);
    EXPECT_GT(table->contentOffset().y(), offset);

    // Esc is Cancel: the turned wheel is forgotten.
    QTest::mouseClick(screen->alarmButton, Qt::LeftButton);
    ASSERT_TRUE(pickerShown(screen));
    type(Qt::Key_Down);
    EXPECT_EQ(helper->alarmH, 11);
    type(Qt::Key_Escape);
    EXPECT_FALSE(pickerShown(screen));
    EXPECT_EQ(storedTime(), (QList<qint64>{10, 5, 0}));
    EXPECT_EQ(helper->alarmH, 10);
    EXPECT_EQ(screen->alarmButton->titleForState(ControlStateNormal), title);
}

INSTANTIATE_TEST_SUITE_P(Languages, PickerKeysTest, ::testing::Values("en", "ar"));

TEST_F(KeyboardScreenTest, TheForecastAlertClosesOnReturnAndOnEsc) {
    using Endpoint = SampleServices::Endpoint;
    for (Endpoint e : {Endpoint::Weather, Endpoint::Forecast, Endpoint::Daily, Endpoint::Pollution,
                       Endpoint::Prayer, Endpoint::Elevation})
        services.setFailure(e, SampleServices::Failure::Status500);
    MainViewController* screen = launch();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        if (key == Qt::Key_Escape) screen->showForecastError(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return topAlert() && !topAlert()->transitionCoordinator(); }));
        ASSERT_EQ(topAlert()->alertTitle(), QString("Forecast unavailable"));
        type(key);
        ASSERT_TRUE(waitUntil([&] { return topAlert() == nullptr; }));
        EXPECT_EQ(this->screen(), screen);
    }
}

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
                           public ::testing::WithParamInterface<std::tuple<const char*, int>> {
protected:
    QString language() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    int width() const { return std::get<1>(GetParam()); }
    // The answered screen in the asked language, in a window of the asked width.
    MainViewController* answeredScreenAsAsked() {
        UserDefaults::standard().setObject(QVariantList{language()}, "AppleLanguages");
        Localization::reload();
        MainViewController* screen = answeredScreen();
        window()->resize(width(), Window::defaultHeight);
        uitest::flushLayout(5);
        return screen;
    }
};

TEST_P(KeyboardRenderTest, TheSheetsAndThePickerArePaintedAtEachWidth) {
    MainViewController* screen = answeredScreenAsAsked();
    QTemporaryDir out;
    const QString dir = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
    const QString name = QStringLiteral("%1/keys-%2-%3").arg(dir, language()).arg(width());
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

// The open picker as a wheel: its rows fade toward its top and bottom and leave the band
// under the Cancel and Select buttons, and everything outside the wheel, empty.
TEST_P(KeyboardRenderTest, ThePickerDrawsItsRowsOnlyInsideItsWheels) {
    MainViewController* screen = answeredScreenAsAsked();
    screen->alarmHelper->showPicker(screen);
    uitest::flushLayout(5);
    PickerView* picker = screen->alarmHelper->timePicker;
    ASSERT_TRUE(picker);
    // The frames stay: the picker at the foot of the screen, the buttons over its top edge.
    const QRectF frame = picker->frame();
    EXPECT_EQ(frame.size(), QSizeF(AlarmHelper::pickerWidth, AlarmHelper::pickerHeight));
    EXPECT_DOUBLE_EQ(frame.bottom(), screen->view()->height());
    QList<QRectF> buttons;
    for (Button* b : screen->alarmHelper->timeV->findChildren<Button*>()) {
        EXPECT_EQ(b->frame().top(), frame.top());
        EXPECT_EQ(b->frame().size(), QSizeF(200, 40));
        buttons.append(b->frame());
    }
    ASSERT_EQ(buttons.size(), 2);

    // What the picker itself paints, on a transparent ground.
    const QImage image = uitest::renderImage(picker).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), frame.size().toSize());
    // The strongest ink in a band of lines across the wheels.
    const auto inkIn = [&](int fromY, int toY) {
        int most = 0;
        for (int y = std::max(0, fromY); y < std::min(image.height(), toY); ++y)
            for (int x = 0; x < image.width(); ++x) most = std::max(most, qAlpha(image.pixel(x, y)));
        return most;
    };
    // Under the buttons (where they cover the picker) nothing of the rows is drawn.
    for (const QRectF& b : buttons) {
        const QRect under = b.intersected(frame).translated(-frame.topLeft()).toAlignedRect();
        for (int y = under.top(); y <= under.bottom(); ++y)
            for (int x = under.left(); x <= under.right(); ++x)
                ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << "a row's ink under a button at " << x << "," << y;
    }
    const int h = image.height(), mid = h / 2, clear = int(PickerView::edgeClearance);
    EXPECT_EQ(inkIn(0, clear), 0) << "the band at the top edge is clear";
    EXPECT_EQ(inkIn(h - clear, h), 0) << "the band at the bottom edge is clear";
    // The selected row is drawn in full; the rows beside it are fainter, those nearer the
    // edges fainter still.
    const int selected = inkIn(mid - 10, mid + 10);
    const int beside = std::max(inkIn(mid - 45, mid - 22), inkIn(mid + 22, mid + 45));
    const int nearEdge = std::max(inkIn(clear, clear + 15), inkIn(h - clear - 15, h - clear));
    EXPECT_GT(selected, 200);
    EXPECT_GT(beside, 40) << "the neighbouring rows show";
    EXPECT_LT(beside, selected);
    EXPECT_LT(nearEdge, beside);
    screen->alarmHelper->cancelAlarmTime();
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndWidths, KeyboardRenderTest,
                         ::testing::Combine(::testing::Values("en", "ar"), ::testing::Values(390, 900)));

}  // namespace
}  // namespace kestrova::testing
