/*
 * Maps the older local-notification calls onto the pending requests of UserNotificationCenter.
 * Scheduling copies a LocalNotification field by field into a NotificationRequest and adds it, and
 * listing copies back. Starting delivery and removing everything are deferred through
 * whenReleased.
 */
#include "Platform/Notifications/LocalNotifications.h"

#include "Platform/Notifications/UserNotificationCenter.h"

namespace kestrova {

namespace {
UserNotificationCenter& center() { return UserNotificationCenter::current(); }
}  // namespace

void LocalNotifications::registerUserNotificationSettings(int types) {
    // The requested types change nothing.
    Q_UNUSED(types);
    UserNotificationCenter::whenReleased([] { center().startDelivery(); });
}

bool LocalNotifications::scheduleLocalNotification(const LocalNotification& notification) {
    // Without a fire date nothing is added, and the result is false.
    if (!notification.fireDate) return false;
    NotificationRequest request;
    request.fireDate = *notification.fireDate;
    request.timeZone = notification.timeZone;
    request.body = notification.alertBody;
    request.action = notification.alertAction;
    request.sound = notification.soundName;
    request.badge = notification.applicationIconBadgeNumber;
    return center().add(request);
}

void LocalNotifications::cancelAllLocalNotifications() {
    UserNotificationCenter::whenReleased([] { center().removeAllPendingNotificationRequests(); });
}

QList<LocalNotification> LocalNotifications::scheduledLocalNotifications() {
    QList<LocalNotification> list;
    for (const NotificationRequest& r : center().pendingNotificationRequests())
        list.append({r.fireDate, r.timeZone, r.body, r.action, r.sound, r.badge});
    return list;
}

}  // namespace kestrova
