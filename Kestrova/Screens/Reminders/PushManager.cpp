#include "Screens/Reminders/PushManager.h"

#include <QDateTime>

#include "Platform/Foundation/Clock.h"
#include "Platform/Notifications/LocalNotifications.h"
#include "Screens/Logging.h"

namespace kestrova {

namespace {
// The console form of a moment, "2024-03-04 19:00:00 +0000".
QString consoleText(Date date) {
    return QDateTime::fromMSecsSinceEpoch(qint64(date.timeIntervalSince1970 * 1000), Qt::UTC)
               .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral(" +0000");
}
}  // namespace

void PushManager::initPush() {
    LocalNotifications::registerUserNotificationSettings(
        LocalNotifications::Alert | LocalNotifications::Badge | LocalNotifications::Sound);
    qCDebug(lcScreens).noquote() << "ios8";
    // The pending reminders stay until a forecast (or a new reminder time) replaces them:
    // a launch without an answer must not leave the user with none.
}

bool PushManager::scheduleLocalPush(const QString& text, Date fireDate) {
    const Date current = Clock::now();
    if (current > fireDate) {
        qCDebug(lcScreens).noquote() << consoleText(current) + " > " + consoleText(fireDate);
        return false;
    }
    LocalNotification notification;
    notification.fireDate = fireDate.timeIntervalSince1970;
    notification.timeZone = TimeZone::current().identifier();
    notification.alertBody = text;
    notification.alertAction = QStringLiteral("Show");
    notification.soundName = LocalNotificationDefaultSoundName;
    notification.applicationIconBadgeNumber = 1;
    const bool scheduled = LocalNotifications::scheduleLocalNotification(notification);
    qCDebug(lcScreens).noquote() << "notification" + text + "   " + consoleText(fireDate);
    return scheduled;
}

}  // namespace kestrova
