#pragma once

#include <QList>

#include "Platform/Notifications/LocalNotification.h"

namespace kestrova {

// The application-level local-notification calls. They work on the pending requests of
// the notification centre, so reminders scheduled here survive a restart like any other.
class LocalNotifications {
public:
    enum Type { Badge = 1, Sound = 2, Alert = 4 };

    // Registers the kinds of notification the application uses; on the desktop this
    // only starts delivery. This and cancelling all wait while the centre is held at
    // start-up (UserNotificationCenter::hold).
    static void registerUserNotificationSettings(int types);
    // Schedules the notification; one without a fire date is ignored. False when it
    // could not be stored.
    static bool scheduleLocalNotification(const LocalNotification& notification);
    static void cancelAllLocalNotifications();
    static QList<LocalNotification> scheduledLocalNotifications();
};

}  // namespace kestrova
