/*
 * Defines the legacy category, showing information and above by default.
 */
#include "Legacy/Logging.h"

namespace kestrova {

Q_LOGGING_CATEGORY(lcLegacy, "kestrova.legacy", QtInfoMsg)

}  // namespace kestrova
