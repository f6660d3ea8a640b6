/*
 * Defines lcPlatform; QtInfoMsg leaves debug messages off by default.
 */
#include "Platform/Foundation/Logging.h"

namespace kestrova {

Q_LOGGING_CATEGORY(lcPlatform, "kestrova.platform", QtInfoMsg)

}  // namespace kestrova
