#pragma once

#include <QString>

#include "Platform/Foundation/DateTime.h"

namespace kestrova {

// Class-level local-notification helper of the forecast and legacy screens.
class PushManager {
public:
    PushManager() = delete;

    // Registers alert, badge and sound notifications (which starts their delivery); the
    // scheduled ones are kept, for the screen's next schedule to replace.
    static void initPush();
    // Schedules one notification with the text at the fire date; a fire date already
    // passed is skipped with a console line. True when it was scheduled.
    static bool scheduleLocalPush(const QString& text, Date fireDate);
};

}  // namespace kestrova
