/*
 * Defines the data layer's log category, which shows information and warnings by default.
 */
#include "Data/Logging.h"

namespace kestrova {

Q_LOGGING_CATEGORY(lcNetwork, "kestrova.network", QtInfoMsg)

}  // namespace kestrova
