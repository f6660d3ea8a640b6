// The legacy screen's reminder time and daily reminders in a fixed zone (Riyadh, UTC+3):
// the picker overlay, the stored time shared with the forecast screen, and the schedule.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "FileWrites.h"
#include "Legacy/WXController.h"
#include "LegacyTestSupport.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Notifications/AutostartEntry.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "Platform/UI/Window.h"
#include "RenderToPng.h"
#include "Screens/Reminders/PushManager.h"

namespace kestrova::testing {
namespace {

// Seconds since 1970 of a wall-clock time in Riyadh.
double riyadh(int y, int mo, int d, int h, int mi) {
    // Reads the wall-clock fields as if they were UTC, then moves back three hours, since Riyadh
    // stays at UTC+3 all year; riyadh(2024, 3, 4, 5, 0) is 02:00 UTC that day.
    return double(QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toSecsSinceEpoch() - 3 * 3600);
}

// Builds one daily condition at the given instant; the high and low are optional, as the
// condition's own fields are.
std::shared_ptr<WXCondition> day(double noon, const char* description, std::optional<double> high,
                                 std::optional<double> low) {
    auto d = std::make_shared<WXCondition>();
    d->date = Date{noon};
    d->conditionDescription = QString::fromUtf8(description);
    d->tempHigh = high;
    d->tempLow = low;
    return d;
}

// Monday 4 to Sunday 10 March 2024, at noon in Riyadh.
QList<std::shared_ptr<WXCondition>> week() {
    const char* texts[] = {"light rain", "clear sky", "few clouds", "haze", "dust", "overcast clouds", "sky is clear"};
    QList<std::shared_ptr<WXCondition>> out;
    // Day i gets text i, a high of 20.4 + i and a low of 10.6 + i. Monday shows as 20° / 11° in
    // the header, and Tuesday's 21.4 and 11.6 round to the Max 21° and Min 12° of Monday's
    // reminder.
    for (int i = 0; i < 7; ++i) out.append(day(riyadh(2024, 3, 4 + i, 12, 0), texts[i], 20.4 + i, 10.6 + i));
    return out;
}

// Each test runs in Riyadh time with its own notification center, whose store is a file in the
// test folder. setNow moves the center's clock and the shared Clock together, so scheduling and
// the screen agree on what is past.
class LegacyRemindersTest : public LegacyTest {
protected:
    void SetUp() override {
        LegacyTest::SetUp();
        TimeZone::setCurrentForTesting(QStringLiteral("Asia/Riyadh"));
        // The clock lambda reads the fixture's now field on each call, so a later setNow is seen
        // without rebuilding the center.
        center = std::make_unique<UserNotificationCenter>(
            dir.filePath("reminders.json"), [this] { return now; }, nullptr);
        UserNotificationCenter::setCurrentForTesting(center.get());
        // 05:00 on Monday 4 March, so a reminder at 08:30 or later that day is still in the
        // future.
        setNow(riyadh(2024, 3, 4, 5, 0));
        // No fix and no saved place: the screen waits and starts no chain of its own.
        LocationPlatform::setSourceFactoryForTesting([](QObject* parent) {
            return new SimulatedPositionSource(SimulatedPositionSource::Behaviour::NeverAnswer, {}, parent);
        });
    }
    void TearDown() override {
        // The window, and with it the screen, is released before the center is unregistered and
        // the clock is reset.
        window.reset();
        UserNotificationCenter::setCurrentForTesting(nullptr);
        Clock::resetForTesting();
        LocationPlatform::setSourceFactoryForTesting({});
        LegacyTest::TearDown();
    }
    void setNow(double t) {
        now = t;
        Clock::setForTesting(Date{now});
    }
    // Writes the three keys the screen reads when shown: an hour from 1 to 12, a minute, and an AM
    // flag where 0 means AM; 8, 30, 0 shows as 08:30 AM.
    void storeTime(qint64 h, qint64 m, qint64 am) {
        UserDefaults::standard().setObject(h, "timeAlarmH");
        UserDefaults::standard().setObject(m, "timeAlarmM");
        UserDefaults::standard().setObject(am, "timeAlarmAM");
    }
    // The screen is held through a QPointer, which turns null once the screen is deleted.
    WXController* show() {
        screen = new WXController;
        window = uitest::showInWindow(screen);
        return screen;
    }
    // Pairs each pending request's fire time with its body, sorted by time and then body, so index
    // 0 is the earliest reminder.
    QList<std::pair<double, QString>> pending() const {
        QList<std::pair<double, QString>> out;
        for (const NotificationRequest& r : center->pendingNotificationRequests()) out.append({r.fireDate, r.body});
        std::sort(out.begin(), out.end());
        return out;
    }

    double now = 0;
    std::unique_ptr<UserNotificationCenter> center;
    QPointer<WXController> screen;
    std::unique_ptr<Window> window;
};

TEST_F(LegacyRemindersTest, ASevenDayForecastGivesSixRemindersEachTellingTheNextDay) {
    storeTime(8, 30, 0);
    show();
    EXPECT_EQ(screen->dateLabel->text(), "08:30 AM");
    screen->weathersDaily = week();
    screen->updateDailyPushes();
    const auto list = pending();
    // Each day but the last gets a reminder at the stored time on that day, telling the next day's
    // forecast, so seven days give six, Monday to Saturday.
    ASSERT_EQ(list.size(), 6);
    for (int i = 0; i < 6; ++i) {
        // Reminder i fires on 4 + i March at 08:30 Riyadh time.
        EXPECT_EQ(list[i].first, riyadh(2024, 3, 4 + i, 8, 30)) << i;
    }
    // Monday's reminder tells Tuesday; the last one, on Saturday, tells Sunday.
    EXPECT_EQ(list[0].second, QString::fromUtf8("Tomorrow: clear sky, Max 21°, Min 12°"));
    EXPECT_EQ(list[5].second, QString::fromUtf8("Tomorrow: sky is clear, Max 26°, Min 17°"));
    // Today's range in the header.
    EXPECT_EQ(screen->hiloLabel->text(), QString::fromUtf8("20° / 11°"));

    // Past 08:30 today's reminder is skipped; the others replace the old set.
    setNow(riyadh(2024, 3, 4, 9, 0));
    // At 09:00 Monday's 08:30 has passed, so only Tuesday to Saturday remain, and the earlier six
    // are not kept beside them.
    screen->updateDailyPushes();
    ASSERT_EQ(pending().size(), 5);
    EXPECT_EQ(pending()[0].first, riyadh(2024, 3, 5, 8, 30));
}

TEST_F(LegacyRemindersTest, TwelveOClockIsMidnightInTheMorningAndNoonInTheAfternoon) {
    show();
    screen->weathersDaily = week().mid(0, 2);
    screen->alarmH = 12;
    screen->alarmM = 15;
    screen->alarmAM = 0;
    // Sunday 23:00 comes before both readings of 12 on Monday, so either one gives a single future
    // reminder from the two days.
    setNow(riyadh(2024, 3, 3, 23, 0));
    screen->updateDailyPushes();
    ASSERT_EQ(pending().size(), 1);
    // 12 with the AM flag 0 is 00:15.
    EXPECT_EQ(pending()[0].first, riyadh(2024, 3, 4, 0, 15));
    screen->alarmAM = 1;
    screen->updateDailyPushes();
    ASSERT_EQ(pending().size(), 1);
    // With the flag 1 the same 12 is 12:15, and this run replaces the earlier reminder rather than
    // adding a second one.
    EXPECT_EQ(pending()[0].first, riyadh(2024, 3, 4, 12, 15));
}

TEST_F(LegacyRemindersTest, OneDayCancelsEverythingAndNoForecastChangesNothing) {
    show();
    screen->weathersDaily = week();
    screen->updateDailyPushes();
    ASSERT_EQ(pending().size(), 6);
    screen->weathersDaily.clear();
    screen->updateDailyPushes();
    // An empty forecast leaves the six in place.
    EXPECT_EQ(pending().size(), 6);
    screen->weathersDaily = week().mid(0, 1);
    screen->updateDailyPushes();
    // One day has no next day to tell, so the run leaves nothing pending.
    EXPECT_TRUE(pending().isEmpty());
}

// The screen's set-up without a forecast leaves the last run's reminders, their file and
// their autostart entry as they were; the first forecast then replaces them in one write.
TEST_F(LegacyRemindersTest, TheSetUpKeepsTheRemindersUntilAForecastReplacesThemInOneWrite) {
    const QString entryName = QStringLiteral("kestrova-reminders.desktop");
    const AutostartEntry entry(dir.filePath(QStringLiteral("autostart/") + entryName), "/usr/bin/kestrova");
    // A reminder left from an earlier run, due at 21:00 today, with the body "from the last run".
    ASSERT_TRUE(center->add(
        {"", riyadh(2024, 3, 4, 21, 0), "Asia/Riyadh", "", "from the last run", "Show", "default", 1}));
    center->setAutostartEntry(entry);
    ASSERT_TRUE(entry.exists());
    const QString storePath = center->store().filePath();
    // The store's bytes before the screen appears, kept to show later that they did not change.
    QFile stored(storePath);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray before = stored.readAll();
    stored.close();
    // From here on these count writes and removals by file name, in the store's folder and in the
    // autostart folder.
    FileWrites storeFolder(QFileInfo(storePath).absolutePath());
    FileWrites autostartFolder(dir.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(storeFolder.isValid() && autostartFolder.isValid());

    show();  // no fix comes, so no forecast
    drainMainQueue();
    EXPECT_EQ(pending(),
              (QList<std::pair<double, QString>>{{riyadh(2024, 3, 4, 21, 0), "from the last run"}}));
    EXPECT_EQ(storeFolder.writes(QFileInfo(storePath).fileName()), 0);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), before);
    stored.close();
    EXPECT_EQ(autostartFolder.writes(entryName) + autostartFolder.removals(entryName), 0);

    screen->alarmH = 8;
    screen->alarmM = 30;
    screen->alarmAM = 0;
    screen->weathersDaily = week();
    screen->updateDailyPushes();
    ASSERT_EQ(pending().size(), 6);
    // Replacing the old reminder with six takes exactly one write of the store file.
    EXPECT_EQ(storeFolder.writes(QFileInfo(storePath).fileName()), 1);
    EXPECT_EQ(autostartFolder.removals(entryName), 0) << "the entry went and came back";
    EXPECT_TRUE(entry.exists());
}

TEST_F(LegacyRemindersTest, ThePickerChangesTheLabelButOnlySelectStoresAndReschedules) {
    storeTime(7, 45, 0);
    show();
    screen->weathersDaily = week();
    screen->changeAlarmTime();
    ASSERT_TRUE(screen->timeV && screen->timePicker);
    // The rows are the hour minus one, the minute over five, and the AM flag: 7, 45, AM selects
    // rows 6, 9 and 0.
    EXPECT_EQ(screen->timePicker->selectedRowInComponent(0), 6);
    EXPECT_EQ(screen->timePicker->selectedRowInComponent(1), 9);
    EXPECT_EQ(screen->timePicker->selectedRowInComponent(2), 0);
    EXPECT_EQ(screen->timePicker->textColor(), QColor(Qt::white));
    EXPECT_EQ(screen->timePicker->frame().bottom(), screen->view()->bounds().height());
    // An alpha of 204 out of 255 makes the overlay 80% opaque black.
    EXPECT_EQ(screen->timeV->backgroundColor(), QColor(0, 0, 0, 204));

    // 12, 45, PM and then Cancel: the stored time comes back.
    screen->didSelectRow(screen->timePicker, 11, 0);
    screen->didSelectRow(screen->timePicker, 9, 1);
    screen->didSelectRow(screen->timePicker, 1, 2);
    // Rows 11, 9 and 1 are 12, 45 and PM. The label follows each row at once, while the stored
    // hour stays 7.
    EXPECT_EQ(screen->dateLabel->text(), "12:45 PM");
    EXPECT_EQ(UserDefaults::standard().integer("timeAlarmH"), 7);
    screen->cancelAlarmTime();
    EXPECT_EQ(screen->dateLabel->text(), "07:45 AM");
    EXPECT_EQ(std::make_tuple(screen->alarmH, screen->alarmM, screen->alarmAM), std::make_tuple(7, 45, 0));
    // Neither the picker nor Cancel schedules anything.
    EXPECT_TRUE(pending().isEmpty());

    // 6, 5, PM and Select: stored for both screens and rescheduled at once.
    screen->changeAlarmTime();
    // Rows 5, 1 and 1 are 6, 05 and PM.
    screen->didSelectRow(screen->timePicker, 5, 0);
    screen->didSelectRow(screen->timePicker, 1, 1);
    screen->didSelectRow(screen->timePicker, 1, 2);
    screen->selectAlarmTime();
    EXPECT_EQ(screen->dateLabel->text(), "06:05 PM");
    EXPECT_EQ(UserDefaults::standard().integer("timeAlarmH"), 6);
    EXPECT_EQ(UserDefaults::standard().integer("timeAlarmM"), 5);
    EXPECT_EQ(UserDefaults::standard().integer("timeAlarmAM"), 1);
    ASSERT_EQ(pending().size(), 6);
    // At 05:00 Monday, 18:05 that day is still ahead, so the first of the six is today's.
    EXPECT_EQ(pending()[0].first, riyadh(2024, 3, 4, 18, 5));
}

TEST_F(LegacyRemindersTest, StoredTimesThePickerCannotShowFallBackToNinePM) {
    // An hour, a minute and a flag that no picker row holds.
    storeTime(99, 500, 7);
    show();
    EXPECT_EQ(screen->dateLabel->text(), "09:00 PM");
    // The fallback is written back, so the forecast screen reads 9 too.
    EXPECT_EQ(UserDefaults::standard().integer("timeAlarmH"), 9);
    EXPECT_EQ(screen->numberOfRowsInComponent(nullptr, 0), 12);
    // Minutes come in steps of five, so row 11, the twelfth, is 55.
    EXPECT_EQ(screen->titleForRow(nullptr, 11, 1), "55");
    // A third row in the AM/PM column has no title.
    EXPECT_EQ(screen->titleForRow(nullptr, 2, 2), QString());
}

}  // namespace
}  // namespace kestrova::testing
