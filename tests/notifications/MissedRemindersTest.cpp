// Which reminders are shown after the application was away: those of ended days are
// dropped, at most one of the current day is shown late (marked with its time), those due
// now are shown as they are. Fixed zone and a fake clock.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Platform/Notifications/DesktopNotifier.h"
#include "Platform/Notifications/ReminderDelivery.h"
#include "Platform/Notifications/UserNotificationCenter.h"

using namespace kestrova;

namespace {

const QTimeZone riyadh("Asia/Riyadh");  // UTC+3 all year

// Seconds since 1970 of a wall time in Riyadh.
double at(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), riyadh).toSecsSinceEpoch();
}

NotificationRequest reminder(const QString& body, double fireDate) {
    NotificationRequest r;
    r.identifier = body;
    r.body = body;
    r.fireDate = fireDate;
    return r;
}

QStringList bodies(const QList<NotificationRequest>& list) {
    QStringList out;
    for (const NotificationRequest& r : list) out << r.body;
    return out;
}

struct Case {
    const char* name;
    QList<NotificationRequest> pending;
    QStringList shown, dropped, later;
    QStringList titles;  // of the shown ones
};

TEST(MissedReminders, OnlyOneReminderOfTheCurrentDayIsShownLate) {
    const double now = at(2026, 12, 16, 10, 0);
    const QList<Case> cases = {
        {"from yesterday",
         {reminder("yesterday 21:00", at(2026, 12, 15, 21, 0))},
         {},
         {"yesterday 21:00"},
         {},
         {}},
        {"earlier today",
         {reminder("today 07:30", at(2026, 12, 16, 7, 30))},
         {"today 07:30"},
         {},
         {},
         {"Missed reminder from 07:30"}},
        {"two from earlier today: the later one",
         {reminder("today 09:00", at(2026, 12, 16, 9, 0)), reminder("today 06:00", at(2026, 12, 16, 6, 0))},
         {"today 09:00"},
         {"today 06:00"},
         {},
         {"Missed reminder from 09:00"}},
        {"four days away",
         {reminder("Sat", at(2026, 12, 12, 21, 0)), reminder("Sun", at(2026, 12, 13, 21, 0)),
          reminder("Mon", at(2026, 12, 14, 21, 0)), reminder("Tue", at(2026, 12, 15, 21, 0)),
          reminder("Thu", at(2026, 12, 16, 21, 0))},
         {},
         {"Sat", "Sun", "Mon", "Tue"},
         {"Thu"},
         {}},
        {"due now is on time, not missed",
         {reminder("now", now - 30), reminder("tonight", at(2026, 12, 16, 21, 0))},
         {"now"},
         {},
         {"tonight"},
         {""}},
        // A start a minute after a reminder's time: it is today's latest, the older one goes.
        {"one on time and an earlier missed one: only the one on time",
         {reminder("today 07:30", at(2026, 12, 16, 7, 30)), reminder("now", now - 60),
          reminder("tonight", at(2026, 12, 16, 21, 0))},
         {"now"},
         {"today 07:30"},
         {"tonight"},
         {""}},
        {"the same, listed the other way round",
         {reminder("now", now - 60), reminder("today 07:30", at(2026, 12, 16, 7, 30))},
         {"now"},
         {"today 07:30"},
         {},
         {""}},
        {"two on time: the later one",
         {reminder("a minute ago", now - 60), reminder("half a minute ago", now - 30)},
         {"half a minute ago"},
         {"a minute ago"},
         {},
         {""}},
        {"at the end of the grace still on time",
         {reminder("two minutes ago", now - onTimeGraceSeconds)},
         {"two minutes ago"},
         {},
         {},
         {""}},
        {"past the grace it was missed",
         {reminder("09:57", now - onTimeGraceSeconds - 60), reminder("07:30", at(2026, 12, 16, 7, 30))},
         {"09:57"},
         {"07:30"},
         {},
         {"Missed reminder from 09:57"}},
        {"just after midnight, yesterday's late reminder is over",
         {reminder("23:55", at(2026, 12, 15, 23, 55))},
         {},
         {"23:55"},
         {},
         {}},
        // 23:30 UTC of the 15th is 02:30 of the 16th in Riyadh: the zone's day counts.
        {"the zone decides the day",
         {reminder("02:30",
                   QDateTime(QDate(2026, 12, 15), QTime(23, 30), QTimeZone::utc()).toSecsSinceEpoch())},
         {"02:30"},
         {},
         {},
         {"Missed reminder from 02:30"}},
        {"a damaged fire date", {reminder("far", 1e300), reminder("zero", 0)}, {}, {"far", "zero"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DuePlan plan = planDueReminders(c.pending, now, riyadh);
        EXPECT_EQ(bodies(plan.show), c.shown);
        EXPECT_EQ(bodies(plan.dropped), c.dropped);
        EXPECT_EQ(bodies(plan.later), c.later);
        QStringList titles;
        for (const NotificationRequest& r : plan.show) titles << r.title;
        EXPECT_EQ(titles, c.titles);
    }
}

// Counts what reaches the desktop instead of calling a notification service.
class RecordingNotifier : public DesktopNotifier {
public:
    explicit RecordingNotifier(QList<NotificationRequest>* shown)
        : DesktopNotifier(QDBusConnection(QString())), shown(shown) {}
    bool notify(const NotificationRequest& request) override {
        shown->append(request);
        return true;
    }
    QList<NotificationRequest>* shown;
};

// The window's start after four days away: one reminder, not a burst of old forecasts.
TEST(MissedReminders, TheWindowShowsAtMostOneMissedReminderAtStart) {
    QTemporaryDir dir;
    const QString path = dir.filePath("reminders.json");
    double now = at(2026, 12, 12, 12, 0);
    QList<NotificationRequest> shown;
    {
        UserNotificationCenter before(
            path, [&] { return now; }, std::make_unique<RecordingNotifier>(&shown));
        for (int day = 12; day <= 16; ++day)
            ASSERT_TRUE(before.add(reminder(QString::number(day), at(2026, 12, day, 8, 0))));
        ASSERT_TRUE(before.add(reminder("17", at(2026, 12, 17, 8, 0))));
    }
    now = at(2026, 12, 16, 11, 15);
    UserNotificationCenter center(
        path, [&] { return now; }, std::make_unique<RecordingNotifier>(&shown));
    center.setTimeZone(riyadh);
    center.startDelivery();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].body, "16");
    EXPECT_EQ(shown[0].title, "Missed reminder from 08:00");
    EXPECT_EQ(bodies(center.pendingNotificationRequests()), QStringList{"17"});
    ASSERT_EQ(center.deliveredNotifications().size(), 1);

    // Started again the same day: nothing more.
    UserNotificationCenter again(
        path, [&] { return now; }, std::make_unique<RecordingNotifier>(&shown));
    again.setTimeZone(riyadh);
    again.startDelivery();
    EXPECT_EQ(shown.size(), 1);
}

// The window starts a minute after this morning's reminder, with an older one of the same
// day still pending: one notification, the one on time, and the older one leaves the store.
TEST(MissedReminders, AStartWithOneReminderOnTimeAndAnEarlierMissedOneShowsOnlyTheOneOnTime) {
    QTemporaryDir dir;
    const QString path = dir.filePath("reminders.json");
    const double now = at(2026, 12, 16, 7, 1);
    QList<NotificationRequest> shown;
    {
        UserNotificationCenter before(
            path, [&] { return now; }, std::make_unique<RecordingNotifier>(&shown));
        ASSERT_TRUE(before.add(reminder("06:00 missed", at(2026, 12, 16, 6, 0))));
        ASSERT_TRUE(before.add(reminder("07:00 on time", at(2026, 12, 16, 7, 0))));
        ASSERT_TRUE(before.add(reminder("tomorrow", at(2026, 12, 17, 7, 0))));
    }
    UserNotificationCenter center(
        path, [&] { return now; }, std::make_unique<RecordingNotifier>(&shown));
    center.setTimeZone(riyadh);
    center.startDelivery();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].body, "07:00 on time");
    EXPECT_EQ(shown[0].title, "") << "an on-time reminder is not marked as missed";

    // On disk: the missed one is neither pending nor delivered.
    UserNotificationCenter reread(
        path, [&] { return now; }, nullptr);
    EXPECT_EQ(bodies(reread.pendingNotificationRequests()), QStringList{"tomorrow"});
    const QList<DeliveredNotification> delivered = reread.deliveredNotifications();
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered[0].request.body, "07:00 on time");
}

TEST(MissedReminders, AStoreWithNothingDueIsNotRewritten) {
    QTemporaryDir dir;
    ReminderStore store(dir.filePath("reminders.json"));
    ASSERT_TRUE(store.update([](ReminderStore::Contents& c) { c.pending = {reminder("later", 2e9)}; }));
    const QDateTime written = QFileInfo(store.filePath()).lastModified();
    const DeliveryPass pass = takeDueReminders(store, 1.9e9, riyadh);
    EXPECT_TRUE(pass.written);
    EXPECT_EQ(pass.remaining, 1);
    EXPECT_EQ(pass.nextFireDate, 2e9);
    EXPECT_EQ(QFileInfo(store.filePath()).lastModified(), written);
}

}  // namespace
