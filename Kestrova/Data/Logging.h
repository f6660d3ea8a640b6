#pragma once

#include <QLoggingCategory>

namespace kestrova {

// The data layer's console lines: service requests, the view model's fallbacks,
// elevation, the on-device forecast's dates.
// Debug lines are off unless turned on, e.g. QT_LOGGING_RULES="kestrova.network.debug=true";
// information and warnings show.
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)

}  // namespace kestrova
