#pragma once

#include <QString>
#include <optional>

namespace kestrova {

// The sound name that asks for the desktop's default notification sound.
inline const QString LocalNotificationDefaultSoundName = QStringLiteral("default");

// A local notification of the older, application-level interface.
struct LocalNotification {
    std::optional<double> fireDate;  // seconds since 1970; none: never fires
    QString timeZone;                // the zone the fire date was chosen in
    QString alertBody;
    QString alertAction;
    QString soundName;
    qint64 applicationIconBadgeNumber = 0;
};

}  // namespace kestrova
