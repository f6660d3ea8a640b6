/*
 * Defines the "kestrova.app" category, which shows info and warnings by default.
 */
#include "App/Logging.h"

namespace kestrova {

Q_LOGGING_CATEGORY(lcApp, "kestrova.app", QtInfoMsg)

}  // namespace kestrova
