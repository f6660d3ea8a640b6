#pragma once

#include <QList>
#include <QTimeZone>
#include <optional>

#include "Platform/Notifications/NotificationRequest.h"
#include "Platform/Notifications/ReminderStore.h"

namespace kestrova {

// Which pending reminders to show now. Of those that came due on the current day (in the
// given zone) only the latest is shown and the others are dropped: due at most
// onTimeGraceSeconds ago it is on time and shown as it is, older it was missed and its
// title says its time. One whose day has ended is dropped without being shown. So after
// days away at most one old reminder appears, never a burst of stale forecasts.
struct DuePlan {
    QList<NotificationRequest> show;  // at most one
    QList<NotificationRequest> dropped;
    QList<NotificationRequest> later;  // not due yet, as they were
};

inline constexpr double onTimeGraceSeconds = 120;

DuePlan planDueReminders(const QList<NotificationRequest>& pending, double now, const QTimeZone& zone);

// The title of a missed reminder: "Missed reminder from 07:30" (24-hour clock, Latin digits).
QString missedReminderTitle(double fireDate, const QTimeZone& zone);

// One delivery pass on the store: what planDueReminders() shows moves from the pending
// list to the delivered one, what it drops leaves the pending list, all in one locked
// write, so no two running copies show one reminder twice. Nothing is to be shown unless
// the write succeeded.
struct DeliveryPass {
    bool written = false;
    bool changed = false;  // something was shown or dropped
    QList<NotificationRequest> show;
    int remaining = 0;                   // pending after the pass
    std::optional<double> nextFireDate;  // the earliest of them
};

DeliveryPass takeDueReminders(ReminderStore& store, double now, const QTimeZone& zone);

}  // namespace kestrova
