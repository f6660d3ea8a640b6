#pragma once

#include "Legacy/WXCondition.h"

namespace kestrova {

// A day of the daily forecast; adds nothing to the condition record, and nothing makes one.
class WXDailyForecast : public WXCondition {};

}  // namespace kestrova
