#include "Platform/Notifications/ReminderDelivery.h"

#include <QDateTime>
#include <cmath>

#include "Platform/Foundation/Localization.h"

namespace kestrova {

namespace {

QDate dayOf(double instant, const QTimeZone& zone) {
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(instant * 1000)), zone).date();
}

// Fire dates beyond what a calendar can hold (a damaged store) count as long past.
bool usable(double fireDate) { return std::isfinite(fireDate) && std::abs(fireDate) < 1e12; }

}  // namespace

QString missedReminderTitle(double fireDate, const QTimeZone& zone) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(fireDate * 1000)), zone);
    return L("Missed reminder from %1").arg(at.time().toString(QStringLiteral("HH:mm")));
}

DuePlan planDueReminders(const QList<NotificationRequest>& pending, double now, const QTimeZone& zone) {
    DuePlan plan;
    const QDate today = dayOf(now, zone);
    // Of today's reminders that are due, one is shown: the latest. A start a minute after a
    // reminder's time would otherwise show it and an older missed one side by side.
    std::optional<NotificationRequest> latest;
    for (const NotificationRequest& r : pending) {
        if (usable(r.fireDate) && r.fireDate > now) {
            plan.later.append(r);
        } else if (!usable(r.fireDate) || dayOf(r.fireDate, zone) < today) {
            plan.dropped.append(r);
        } else if (!latest || r.fireDate >= latest->fireDate) {
            if (latest) plan.dropped.append(*latest);
            latest = r;
        } else {
            plan.dropped.append(r);
        }
    }
    if (latest) {
        // Within the grace it is on time and shown as it is; older, it says when it was due.
        if (now - latest->fireDate > onTimeGraceSeconds)
            latest->title = missedReminderTitle(latest->fireDate, zone);
        plan.show.append(*latest);
    }
    return plan;
}

DeliveryPass takeDueReminders(ReminderStore& store, double now, const QTimeZone& zone) {
    DeliveryPass pass;
    const auto takeLater = [&](const QList<NotificationRequest>& later) {
        pass.remaining = int(later.size());
        pass.nextFireDate.reset();
        for (const NotificationRequest& r : later)
            if (!pass.nextFireDate || r.fireDate < *pass.nextFireDate) pass.nextFireDate = r.fireDate;
    };
    // Most wakes find nothing due; they leave the file as it is.
    const DuePlan peek = planDueReminders(store.read().pending, now, zone);
    if (peek.show.isEmpty() && peek.dropped.isEmpty()) {
        pass.written = true;
        takeLater(peek.later);
        return pass;
    }
    pass.written = store.update([&](ReminderStore::Contents& c) {
        // Planned again under the lock: another copy may have delivered meanwhile.
        const DuePlan plan = planDueReminders(c.pending, now, zone);
        pass.show = plan.show;
        for (const NotificationRequest& r : plan.show) c.delivered.append({r, now});
        c.pending = plan.later;
        pass.changed = !plan.show.isEmpty() || !plan.dropped.isEmpty();
        takeLater(plan.later);
    });
    if (!pass.written) {
        pass.show.clear();
        pass.changed = false;
    }
    return pass;
}

}  // namespace kestrova
