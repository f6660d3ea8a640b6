#pragma once

#include <QLoggingCategory>

namespace kestrova {

// The platform layer's console lines: unreadable or unwritable files, missing resources,
// misuse of a view or controller. Debug lines are off unless turned on, e.g.
// QT_LOGGING_RULES="kestrova.platform.debug=true"; information and warnings show.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

}  // namespace kestrova
