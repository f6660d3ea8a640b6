// The daily reminder: stored time and title, the picker overlay, and the reminders
// scheduled from the daily forecast at fixed moments in a fixed zone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/PickerView.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Screens/Reminders/AlarmHelper.h"
#include "Screens/Reminders/PushManager.h"
#include "Waits.h"

using namespace kestrova;
using kestrova::testing::drainMainQueue;
using kestrova::testing::waitUntil;

namespace {

// Seconds since 1970 of a wall-clock time in Riyadh (UTC+3 all year).
double riyadh(int y, int mo, int d, int h, int mi) {
    // riyadh reads the wall-clock fields as UTC and then subtracts three hours, so riyadh(2024, 3,
    // 4, 19, 0) is 16:00 UTC that day. It applies no daylight-saving rule, which fits the fixed +3
    // zone that SetUp sets.
    return double(QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toSecsSinceEpoch() - 3 * 3600);
}

// day builds one daily forecast entry. A null description leaves the description unset, but the
// condition object is always attached. An absent dt or temperature stays absent, so the schedule
// cases can check the dash placeholders.
DailyWeather day(std::optional<qint64> dt, const char* description, std::optional<float> max,
                 std::optional<float> min) {
    DailyWeather d;
    d.dt = dt;
    WeatherDetails w;
    if (description) w.description = QString::fromUtf8(description);
    d.weather = w;
    d.tempMax = max;
    d.tempMin = min;
    return d;
}

// Monday 4, Tuesday 5 and Wednesday 6 March 2024, at noon place time.
const QList<DailyWeather> week = {
    day(1709553600, "light rain", 23.5f, 18),
    day(1709640000, "clear sky", 30, -0.5f),
    day(1709726400, "few clouds", 27, 19),
};

// Removing all three stored time keys gives each test a start with no stored alarm; TearDown
// repeats this so no test leaks its time into the next.
void clearTime() {
    for (const char* key : {AlarmHelper::hourKey, AlarmHelper::minuteKey, AlarmHelper::halfDayKey})
        UserDefaults::standard().removeObject(key);
}

class AlarmHelperTest : public ::testing::Test {
protected:
    // The zone is set before anything schedules, because reminders fire at wall-clock times in it
    // and carry its name. The center keeps its requests in a file in the temporary directory and
    // asks the fixture's lambda for the time, so setNow moves the center's clock and the global
    // Clock together.
    void SetUp() override {
        TimeZone::setCurrentForTesting("Asia/Riyadh");
        clearTime();
        center = std::make_unique<UserNotificationCenter>(
            dir.filePath("reminders.json"), [this] { return now; }, nullptr);
        UserNotificationCenter::setCurrentForTesting(center.get());
        // Every test starts at 05:00 Riyadh on Monday 4 March, before the morning cases' 07:00
        // fire times.
        setNow(riyadh(2024, 3, 4, 5, 0));
    }
    void TearDown() override {
        // The overlay test switches the whole application to right-to-left, so the direction is
        // restored here for the tests that follow.
        qApp->setLayoutDirection(Qt::LeftToRight);
        UserNotificationCenter::setCurrentForTesting(nullptr);
        Clock::resetForTesting();
        TimeZone::setCurrentForTesting(QString());
        clearTime();
    }
    void setNow(double t) {
        now = t;
        Clock::setForTesting(Date{now});
    }
    // Pending reminders as (fire date, text), in fire order.
    QList<std::pair<double, QString>> pending() const {
        QList<std::pair<double, QString>> out;
        for (const NotificationRequest& r : center->pendingNotificationRequests())
            out.append({r.fireDate, r.body});
        std::sort(out.begin(), out.end());
        return out;
    }
    // hold sets the in-memory hour, minute and half-day directly and leaves the stored defaults
    // alone; half-day 0 is AM and 1 is PM, as the titles show.
    void hold(qint64 h, qint64 m, qint64 am) {
        helper.alarmH = h;
        helper.alarmM = m;
        helper.alarmAM = am;
    }

    QTemporaryDir dir;
    double now = 0;
    std::unique_ptr<UserNotificationCenter> center;
    AlarmHelper helper;
};

// With nothing stored, the first title read writes the default 9, 0 and PM (1) into the defaults
// and caches the time text in alarmString.
TEST_F(AlarmHelperTest, FirstTitleStoresTheDefaultNinePM) {
    EXPECT_EQ(helper.alarmTitle(), "Alarm Time: 09:00 PM");
    EXPECT_EQ(UserDefaults::standard().storedInteger(AlarmHelper::hourKey), 9);
    EXPECT_EQ(UserDefaults::standard().storedInteger(AlarmHelper::minuteKey), 0);
    EXPECT_EQ(UserDefaults::standard().storedInteger(AlarmHelper::halfDayKey), 1);
    EXPECT_EQ(helper.alarmString, "09:00 PM");
}

TEST_F(AlarmHelperTest, StoredTimeIsReadAndTextThatIsNoIntegerCountsAsNothing) {
    UserDefaults::standard().setObject(qint64(7), AlarmHelper::hourKey);
    UserDefaults::standard().setObject(qint64(45), AlarmHelper::minuteKey);
    UserDefaults::standard().setObject(qint64(0), AlarmHelper::halfDayKey);
    EXPECT_EQ(helper.alarmTitle(), "Alarm Time: 07:45 AM");

    // One key holding text instead of an integer makes the whole stored time count as absent.
    // Minute 45 and AM are still stored, yet a fresh helper reads 09:00 PM and overwrites the hour
    // with 9.
    UserDefaults::standard().setObject(QString("7"), AlarmHelper::hourKey);
    AlarmHelper other;
    EXPECT_EQ(other.alarmTitle(), "Alarm Time: 09:00 PM");
    EXPECT_EQ(UserDefaults::standard().storedInteger(AlarmHelper::hourKey), 9);
}

TEST_F(AlarmHelperTest, PickerColumnsAndRowSelection) {
    EXPECT_EQ(helper.numberOfComponents(nullptr), 3);
    EXPECT_EQ(helper.numberOfRowsInComponent(nullptr, 0), 12);
    EXPECT_EQ(helper.numberOfRowsInComponent(nullptr, 1), 12);
    EXPECT_EQ(helper.numberOfRowsInComponent(nullptr, 2), 2);
    // Hour row r is hour r + 1 and minute row r is r × 5 minutes, so row 11 reads "12" and "55". A
    // row or column past the offered range titles as a dash.
    EXPECT_EQ(helper.titleForRow(nullptr, 11, 0), "12");
    EXPECT_EQ(helper.titleForRow(nullptr, 11, 1), "55");
    EXPECT_EQ(helper.titleForRow(nullptr, 0, 2), "AM");
    EXPECT_EQ(helper.titleForRow(nullptr, 12, 0), "-");
    EXPECT_EQ(helper.titleForRow(nullptr, 0, 3), "-");

    struct Step {
        int row, component;
        qint64 h, m, am;
    };
    hold(9, 0, 1);
    // Each step starts from the state the previous one left. Hour row 6 gives 7, minute row 9
    // gives 45, half-day row 0 gives AM, hour row 11 gives 12, and column 5 changes nothing.
    const Step steps[] = {
        {6, 0, 7, 0, 1}, {9, 1, 7, 45, 1}, {0, 2, 7, 45, 0}, {11, 0, 12, 45, 0}, {4, 5, 12, 45, 0}};
    for (const Step& s : steps) {
        helper.didSelectRow(nullptr, s.row, s.component);
        EXPECT_EQ(std::make_tuple(helper.alarmH, helper.alarmM, helper.alarmAM),
                  std::make_tuple(s.h, s.m, s.am))
            << "row " << s.row << " column " << s.component;
    }
    // A row that is no number reads as 0, and a zero hour becomes 1.
    helper.didSelectRow(nullptr, 40, 0);
    EXPECT_EQ(helper.alarmH, 1);
    // Selecting rows changes only the held fields; the hour key stays unstored because no
    // selection has been confirmed.
    EXPECT_FALSE(UserDefaults::standard().storedInteger(AlarmHelper::hourKey).has_value());
}

class Recorder : public AlarmHelperDelegate {
public:
    // Recorder captures the title at the moment the delegate is told, so it shows the time the
    // helper holds after the selection.
    void alarmHelperDidSelectTime(AlarmHelper* h) override { picked.append(h->alarmTitle()); }
    QStringList picked;
};

TEST_F(AlarmHelperTest, OverlaySelectsTheHeldTimeAndCancelRestoresIt) {
    UserDefaults::standard().setObject(qint64(7), AlarmHelper::hourKey);
    UserDefaults::standard().setObject(qint64(45), AlarmHelper::minuteKey);
    UserDefaults::standard().setObject(qint64(0), AlarmHelper::halfDayKey);
    const QString title = helper.alarmTitle();

    // An Arabic interface lays views out right to left.
    qApp->setLayoutDirection(Qt::RightToLeft);
    Window window;
    auto* screen = new ViewController;
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    window.resize(390, 844);
    drainMainQueue();
    // The overlay fills the screen's view. With 7:45 AM held, the picker opens on hour row 6,
    // minute row 9 and half-day row 0.
    helper.showPicker(screen);
    ASSERT_FALSE(helper.timeV.isNull());
    ASSERT_FALSE(helper.timePicker.isNull());
    EXPECT_EQ(helper.timeV->parentWidget(), screen->view());
    EXPECT_EQ(helper.timeV->frame(), screen->view()->frame());
    EXPECT_EQ(helper.timePicker->selectedRowInComponent(0), 6);
    EXPECT_EQ(helper.timePicker->selectedRowInComponent(1), 9);
    EXPECT_EQ(helper.timePicker->selectedRowInComponent(2), 0);
    // The picker is 320 wide, centred in the 390-wide window ((390 - 320) / 2 = 35), and sits 216
    // high against the bottom edge.
    EXPECT_EQ(helper.timePicker->frame(), QRectF(35, 844 - 216, 320, 216));
    EXPECT_EQ(helper.timeV->semanticContentAttribute(), SemanticContentAttribute::ForceLeftToRight);
    EXPECT_EQ(helper.timePicker->semanticContentAttribute(), SemanticContentAttribute::ForceLeftToRight);
    QList<Button*> buttons = helper.timeV->findChildren<Button*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(buttons.size(), 2);
    // Sorting by x tells Cancel from Select without depending on the order of the children.
    std::sort(buttons.begin(), buttons.end(),
              [](Button* a, Button* b) { return a->frame().x() < b->frame().x(); });
    // Both 200-wide buttons sit on the picker's top edge and overlap by 10 points in the middle (0
    // to 200 and 190 to 390).
    EXPECT_EQ(buttons[0]->frame(), QRectF(0, 844 - 216, 200, 40));
    EXPECT_EQ(buttons[0]->titleForState(ControlStateNormal), "Cancel");
    EXPECT_EQ(buttons[1]->frame(), QRectF(190, 844 - 216, 200, 40));
    EXPECT_EQ(buttons[1]->titleForState(ControlStateNormal), "Select");

    // The columns still run hour, minute, half-day from the left, in white.
    EXPECT_EQ(screen->view()->effectiveUserInterfaceLayoutDirection(), LayoutDirection::RightToLeft);
    EXPECT_LT(helper.timePicker->rectForComponent(0).x(), helper.timePicker->rectForComponent(2).x());
    EXPECT_EQ(helper.timePicker->textColor(), QColor(Qt::white));
    EXPECT_EQ(helper.timeV->backgroundColor(), QColor(0, 0, 0, 204));

    // Hour row 2 and half-day row 1 change the held time to 3:45 PM before Cancel. Cancel must
    // then put back 7:45 AM and leave the stored hour at 7.
    helper.didSelectRow(helper.timePicker, 2, 0);
    helper.didSelectRow(helper.timePicker, 1, 2);
    buttons[0]->sendActions(ControlEvent::TouchUpInside);
    // After Cancel the overlay is either destroyed or detached from the screen's view.
    EXPECT_TRUE(helper.timeV.isNull() || helper.timeV->parentWidget() == nullptr);
    EXPECT_EQ(std::make_tuple(helper.alarmH, helper.alarmM, helper.alarmAM), std::make_tuple(7, 45, 0));
    EXPECT_EQ(helper.alarmTitle(), title);
    EXPECT_EQ(UserDefaults::standard().storedInteger(AlarmHelper::hourKey), 7);
}

TEST_F(AlarmHelperTest, SelectStoresTheTimeAndTellsTheDelegate) {
    // Reading the title first stores the default 9:00 PM, so the keys checked at the end change
    // only if Select writes them.
    helper.alarmTitle();
    Recorder recorder;
    helper.delegate = &recorder;
    Window window;
    auto* screen = new ViewController;
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    helper.showPicker(screen);
    // Hour row 5, minute row 6 and half-day row 0 give 6:30 AM.
    helper.didSelectRow(helper.timePicker, 5, 0);
    helper.didSelectRow(helper.timePicker, 6, 1);
    helper.didSelectRow(helper.timePicker, 0, 2);
    QList<Button*> buttons = helper.timeV->findChildren<Button*>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(buttons.begin(), buttons.end(),
              [](Button* a, Button* b) { return a->frame().x() < b->frame().x(); });
    // Select stores the held time and tells the delegate once, with the new title.
    buttons[1]->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(recorder.picked, QStringList{"Alarm Time: 06:30 AM"});
    EXPECT_EQ(UserDefaults::standard().storedInteger(AlarmHelper::hourKey), 6);
    EXPECT_EQ(UserDefaults::standard().storedInteger(AlarmHelper::minuteKey), 30);
    EXPECT_EQ(UserDefaults::standard().storedInteger(AlarmHelper::halfDayKey), 0);
}

struct ScheduleCase {
    const char* name;
    qint64 h, m, am;
    double now;
    QList<DailyWeather> days;
    QList<std::pair<double, QString>> expected;
};

TEST_F(AlarmHelperTest, RemindersAtFixedMomentsInAFixedZone) {
    // noDt has no date, no condition text and no maximum; its only value is a minimum of 12.5,
    // which rounds to 13.
    const DailyWeather noDt = day(std::nullopt, nullptr, std::nullopt, 12.5f);
    // In PM mode, the reminder for each day after the first fires on the evening before that day,
    // at the held time. In AM mode, each day's reminder fires on the day itself. Fire times before
    // now are dropped and one equal to now is kept. A day without dt counts as the current day.
    // Temperatures round half away from zero (23.5 to 24, -0.5 to -1), and a missing value or one
    // too large for a whole number shows as a dash.
    const ScheduleCase cases[] = {
        {"7 PM: evening before each day, first day dropped",
         7,
         0,
         1,
         riyadh(2024, 3, 4, 5, 0),
         week,
         {{riyadh(2024, 3, 4, 19, 0), "Tue: clear sky, Max 30°, Min -1°"},
          {riyadh(2024, 3, 5, 19, 0), "Wed: few clouds, Max 27°, Min 19°"}}},
        {"7 AM: each day itself",
         7,
         0,
         0,
         riyadh(2024, 3, 4, 5, 0),
         week,
         {{riyadh(2024, 3, 4, 7, 0), "Mon: light rain, Max 24°, Min 18°"},
          {riyadh(2024, 3, 5, 7, 0), "Tue: clear sky, Max 30°, Min -1°"},
          {riyadh(2024, 3, 6, 7, 0), "Wed: few clouds, Max 27°, Min 19°"}}},
        {"7 AM after 7:00: Monday's has passed",
         7,
         0,
         0,
         riyadh(2024, 3, 4, 7, 1),
         week,
         {{riyadh(2024, 3, 5, 7, 0), "Tue: clear sky, Max 30°, Min -1°"},
          {riyadh(2024, 3, 6, 7, 0), "Wed: few clouds, Max 27°, Min 19°"}}},
        {"fire date equal to now is kept",
         7,
         0,
         0,
         riyadh(2024, 3, 4, 7, 0),
         week.mid(0, 1),
         {{riyadh(2024, 3, 4, 7, 0), "Mon: light rain, Max 24°, Min 18°"}}},
        {"12:30 AM fires at 00:30",
         12,
         30,
         0,
         riyadh(2024, 3, 3, 12, 0),
         week.mid(0, 1),
         {{riyadh(2024, 3, 4, 0, 30), "Mon: light rain, Max 24°, Min 18°"}}},
        {"12:30 PM fires at 12:30 the day before",
         12,
         30,
         1,
         riyadh(2024, 3, 3, 12, 0),
         week.mid(0, 2),
         {{riyadh(2024, 3, 4, 12, 30), "Tue: clear sky, Max 30°, Min -1°"}}},
        {"PM with one day schedules nothing", 9, 0, 1, riyadh(2024, 3, 3, 12, 0), week.mid(0, 1), {}},
        {"AM with no days schedules nothing", 9, 0, 0, riyadh(2024, 3, 3, 12, 0), {}, {}},
        {"day without dt fires today",
         9,
         15,
         0,
         riyadh(2024, 3, 4, 5, 0),
         {noDt},
         {{riyadh(2024, 3, 4, 9, 15), "-: -, Max -°, Min 13°"}}},
        {"temperatures beyond any whole number read as a dash",
         9,
         15,
         0,
         riyadh(2024, 3, 4, 5, 0),
         {day(1709553600, "haze", 3e38f, -1e20f)},
         {{riyadh(2024, 3, 4, 9, 15), "Mon: haze, Max -°, Min -°"}}},
        {"day without dt in evening mode fires yesterday, already passed",
         9,
         0,
         1,
         riyadh(2024, 3, 4, 5, 0),
         {week[0], noDt},
         {}},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reminders of an earlier round, pending and delivered, are all replaced.
        center->add({"", c.now + 100000, "UTC", "", "old", "", "", 0});
        center->add({"", c.now - 1, "UTC", "", "shown", "", "", 0});
        setNow(c.now);
        // Delivering the due request before scheduling lets each case check that scheduleAlarms
        // clears delivered reminders as well as pending ones.
        center->deliverDueRequests();
        hold(c.h, c.m, c.am);
        helper.scheduleAlarms(c.days);
        EXPECT_EQ(pending(), c.expected);
        EXPECT_TRUE(center->deliveredNotifications().isEmpty());
        for (const NotificationRequest& r : center->pendingNotificationRequests()) {
            EXPECT_EQ(r.action, "Show");
            EXPECT_EQ(r.badge, 1);
            EXPECT_EQ(r.sound, "default");
            // Each scheduled reminder carries the current zone's name rather than the UTC of the
            // old requests.
            EXPECT_EQ(r.timeZone, "Asia/Riyadh");
        }
    }
}

TEST_F(AlarmHelperTest, EveningReminderKeepsItsClockTimeAcrossADaylightSavingChange) {
    // New York runs on daylight time from 10 March 2024, so the evening before Monday is the first
    // day after the change.
    TimeZone::setCurrentForTesting("America/New_York");
    // Monday 11 March 2024 at noon, the day after clocks went forward.
    const qint64 monday = QDateTime(QDate(2024, 3, 11), QTime(16, 0), Qt::UTC).toSecsSinceEpoch();
    setNow(double(QDateTime(QDate(2024, 3, 9), QTime(12, 0), Qt::UTC).toSecsSinceEpoch()));
    hold(8, 0, 1);
    // PM mode drops the first of the two days, which leaves one reminder for Monday, due at 8 PM
    // on Sunday.
    helper.scheduleAlarms({day(monday - 86400, "a", 1, 1), day(monday, "b", 1, 1)});
    const auto list = pending();
    // 20:00 EDT is UTC-4, so the expected instant is 00:00 UTC on Monday; a standard-time offset
    // of -5 would give 01:00 UTC instead.
    ASSERT_EQ(list.size(), 1);
    // Sunday 10 March 20:00 EDT.
    EXPECT_EQ(list[0].first, double(QDateTime(QDate(2024, 3, 11), QTime(0, 0), Qt::UTC).toSecsSinceEpoch()));
}

// A hostile daily answer of thousands of days gives reminders for the 16 days a user can
// see, not one per day of the list.
TEST_F(AlarmHelperTest, ALongDailyListSchedulesTheSixteenDaysAUserCanSee) {
    QList<DailyWeather> days;
    // 5000 entries, one per day from Monday 4 March, all at the same hour.
    for (int i = 0; i < 5000; ++i) days.append(day(1709553600 + qint64(i) * 86400, "clear sky", 30, 20));
    for (qint64 am : {0, 1}) {
        SCOPED_TRACE(am);
        hold(7, 0, am);
        helper.scheduleAlarms(days);
        const auto list = pending();
        // In the evening the first day is told the day before the second, so one fewer.
        ASSERT_EQ(list.size(), am == 1 ? 15 : 16);
        // Sixteen days from 4 March run to 19 March, so every reminder, morning or evening, falls
        // before 21 March.
        EXPECT_LT(list.last().first, riyadh(2024, 3, 21, 0, 0));
    }
}

// The later ones stay for the next schedule to replace: a launch that gets no forecast must
// not leave the user without reminders.
TEST_F(AlarmHelperTest, InitPushShowsMissedRemindersAndKeepsTheRest) {
    // One reminder is still 100 seconds ahead and one fell due an hour ago.
    center->add({"", now + 100, "UTC", "", "old", "", "", 0});
    center->add({"", now - 3600, "UTC", "", "missed while closed", "", "", 0});
    // initPush delivers what has fallen due and leaves the future request pending.
    PushManager::initPush();
    EXPECT_EQ(pending(), (QList<std::pair<double, QString>>{{now + 100, "old"}}));
    ASSERT_EQ(center->deliveredNotifications().size(), 1);
    EXPECT_EQ(center->deliveredNotifications()[0].request.body, "missed while closed");
    // A fire date one second in the past is refused. One equal to now is accepted and added beside
    // the kept request.
    EXPECT_FALSE(PushManager::scheduleLocalPush("late", Date{now - 1}));
    EXPECT_TRUE(PushManager::scheduleLocalPush("on time", Date{now}));
    EXPECT_EQ(pending(), (QList<std::pair<double, QString>>{{now, "on time"}, {now + 100, "old"}}));
}

// A defaults file holding a time the picker does not offer (damaged, or edited by hand) reads
// as no stored time: the title, the picker and the reminders all go by the default 9:00 PM,
// which is stored in its place.
TEST_F(AlarmHelperTest, AStoredTimeThePickerDoesNotOfferCountsAsNone) {
    struct Case {
        const char* name;
        QVariantMap stored;
        QString title;
        int hourRow, minuteRow, halfRow;
        double fires;  // the first reminder
    } cases[] = {
        {"hour 99, minute -5",
         {{"timeAlarmH", qint64(99)}, {"timeAlarmM", qint64(-5)}, {"timeAlarmAM", qint64(0)}},
         "Alarm Time: 09:00 PM",
         8,
         0,
         1,
         riyadh(2024, 3, 4, 21, 0)},
        {"hour 2^40",
         {{"timeAlarmH", qint64(1) << 40}, {"timeAlarmM", qint64(0)}, {"timeAlarmAM", qint64(0)}},
         "Alarm Time: 09:00 PM",
         8,
         0,
         1,
         riyadh(2024, 3, 4, 21, 0)},
        {"minute 57",
         {{"timeAlarmH", qint64(7)}, {"timeAlarmM", qint64(57)}, {"timeAlarmAM", qint64(0)}},
         "Alarm Time: 09:00 PM",
         8,
         0,
         1,
         riyadh(2024, 3, 4, 21, 0)},
        {"half-day 2",
         {{"timeAlarmH", qint64(7)}, {"timeAlarmM", qint64(30)}, {"timeAlarmAM", qint64(2)}},
         "Alarm Time: 09:00 PM",
         8,
         0,
         1,
         riyadh(2024, 3, 4, 21, 0)},
        {"12:55 AM is offered",
         {{"timeAlarmH", qint64(12)}, {"timeAlarmM", qint64(55)}, {"timeAlarmAM", qint64(0)}},
         "Alarm Time: 12:55 AM",
         11,
         11,
         0,
         riyadh(2024, 3, 5, 0, 55)},
    };
    // round numbers the defaults files, so each case writes a file of its own.
    int round = 0;
    Window window;
    auto* screen = new ViewController;
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file of its own each round: the store reads its file when made.
        const QString file = dir.filePath(QStringLiteral("defaults-%1.plist").arg(++round));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(out.write(PropertyList::serialize(c.stored)) > 0);
        out.close();
        // From here, the standard store reads the file just written, so a fresh helper sees
        // exactly the map of this case.
        UserDefaults::setStandardPathForTesting(file);

        AlarmHelper fresh;
        // Invalid values fall back to 9:00 PM, which opens the picker on hour row 8, minute row 0
        // and half-day row 1; 12:55 AM opens it on rows 11, 11 and 0.
        EXPECT_EQ(fresh.alarmTitle(), c.title);
        fresh.showPicker(screen);
        ASSERT_FALSE(fresh.timePicker.isNull());
        EXPECT_EQ(fresh.timePicker->selectedRowInComponent(0), c.hourRow);
        EXPECT_EQ(fresh.timePicker->selectedRowInComponent(1), c.minuteRow);
        EXPECT_EQ(fresh.timePicker->selectedRowInComponent(2), c.halfRow);
        // Cancelling removes the overlay before scheduling and leaves the held time as read.
        fresh.cancelAlarmTime();
        fresh.scheduleAlarms(week);
        const auto list = pending();
        ASSERT_FALSE(list.isEmpty());
        // The default 9 PM drops Monday, so the first reminder is Tuesday's, fired at 21:00 on
        // Monday. 12:55 AM fires on each day itself, but Monday's 00:55 is before the 05:00 now,
        // so the first one is Tuesday 00:55.
        EXPECT_EQ(list.first().first, c.fires);
        // What the next start reads from the file.
        EXPECT_EQ(UserDefaults(file).integer(AlarmHelper::hourKey), c.title.contains("09:00") ? 9 : 12);
    }
    // The standard store goes back to its usual file so later tests do not read the last case's
    // file.
    UserDefaults::setStandardPathForTesting(QString());
}

}  // namespace
