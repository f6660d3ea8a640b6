#pragma once

#include <QLoggingCategory>

namespace kestrova {

// The start-up layer's console lines (push message contents).
// Debug lines are off unless turned on, e.g. QT_LOGGING_RULES="kestrova.app.debug=true";
// information and warnings show.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

}  // namespace kestrova
