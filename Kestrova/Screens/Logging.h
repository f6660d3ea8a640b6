#pragma once

#include <QLoggingCategory>

namespace kestrova {

// The screens' console lines: life cycle, taps, banner ads, scheduled reminders.
// Debug lines are off unless turned on, e.g. QT_LOGGING_RULES="kestrova.screens.debug=true";
// information and warnings show.
Q_DECLARE_LOGGING_CATEGORY(lcScreens)

}  // namespace kestrova
