/*
 * Defines the screens' logging category; debug lines are off by default.
 */
#include "Screens/Logging.h"

namespace kestrova {

Q_LOGGING_CATEGORY(lcScreens, "kestrova.screens", QtInfoMsg)

}  // namespace kestrova
