/*
 * Defines the notification category; messages below information level are off by default.
 */
#include "Platform/Notifications/Logging.h"

namespace kestrova {

Q_LOGGING_CATEGORY(lcNotifications, "kestrova.notifications", QtInfoMsg)

}  // namespace kestrova
