/*
 * Defines the "kestrova.config" category, which shows info and warnings by default.
 */
#include "Config/Logging.h"

namespace kestrova {

Q_LOGGING_CATEGORY(lcConfig, "kestrova.config", QtInfoMsg)

}  // namespace kestrova
