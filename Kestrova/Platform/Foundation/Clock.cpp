/*
 * Gives the present moment from a test source when one is set, else from the system clock, and
 * systemLead reports how far the system clock runs ahead of that moment.
 */
#include "Platform/Foundation/Clock.h"

namespace kestrova {

Clock& Clock::shared() {
    static Clock* clock = new Clock;  // lives to the end of the process, as the timers may
    return *clock;
}

Date Clock::now() {
    const Clock& clock = shared();
    return clock.source ? clock.source() : Date::now();
}

double Clock::systemLead() {
    const Clock& clock = shared();
    if (!clock.source) return 0;
    // With the source at 940 s and the system at 1000 s, this gives 60.
    return Date::now().timeIntervalSince1970 - clock.source().timeIntervalSince1970;
}

void Clock::setForTesting(std::function<Date()> source) {
    shared().source = std::move(source);
    emit shared().moved();
}

void Clock::setForTesting(Date moment) {
    setForTesting([moment] { return moment; });
}

}  // namespace kestrova
