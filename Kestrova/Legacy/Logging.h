#pragma once

#include <QLoggingCategory>

namespace kestrova {

// The older screen's console lines: its request chain, cities, reminders, rating.
// Debug lines are off unless turned on, e.g. QT_LOGGING_RULES="kestrova.legacy.debug=true";
// information and warnings show.
Q_DECLARE_LOGGING_CATEGORY(lcLegacy)

}  // namespace kestrova
