#pragma once

#include <QLoggingCategory>

namespace kestrova {

// The configuration layer's console lines (identifiers read, key parts chosen).
// Debug lines are off unless turned on, e.g. QT_LOGGING_RULES="kestrova.config.debug=true";
// information and warnings show.
Q_DECLARE_LOGGING_CATEGORY(lcConfig)

}  // namespace kestrova
