#pragma once

#include <functional>

#include "Platform/Foundation/DateTime.h"

namespace kestrova {

// The present moment for everything the forecast screen shows that depends on it: the next
// prayer, the passed/upcoming colours of the prayer strip, the "Today" of the ranges card,
// and the moment the screen next moves on. One source, so that tests fix all of it at once.
// Main thread only.
namespace ScreenClock {

Date now();
// An empty function restores the system clock.
void setForTesting(std::function<Date()> clock);

}  // namespace ScreenClock

}  // namespace kestrova
