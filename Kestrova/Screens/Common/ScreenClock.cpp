/*
 * Keeps one replaceable clock function. now calls it when it is set, else reads the system time.
 */
#include "Screens/Common/ScreenClock.h"

namespace kestrova {

namespace {

std::function<Date()>& source() {
    static std::function<Date()> clock;  // main thread only
    return clock;
}

}  // namespace

Date ScreenClock::now() { return source() ? source()() : Date::now(); }

void ScreenClock::setForTesting(std::function<Date()> clock) { source() = std::move(clock); }

}  // namespace kestrova
