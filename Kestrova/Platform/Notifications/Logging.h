#pragma once

#include <QLoggingCategory>

namespace kestrova {

// The notification layer's console lines: reminders shown without a desktop
// notification service, the reminder agent's outcome.
// Debug lines are off unless turned on, e.g. QT_LOGGING_RULES="kestrova.notifications.debug=true";
// information and warnings show.
Q_DECLARE_LOGGING_CATEGORY(lcNotifications)

}  // namespace kestrova
