#pragma once

#include <QObject>
#include <QTimer>
#include <algorithm>

#include "ThreadCpuTime.h"

namespace kestrova::testing {

// The longest a step of the main thread may take in the tests of freezes. The freezes they
// guard against took seconds; an ordinary refresh already spends tens of milliseconds in one
// step, and sanitizer builds run every step several times slower.
constexpr double kLongestStepMs = sanitizedBuild ? 1000 : 100;

// Ticks on the main thread's event loop and keeps the longest time the thread spent working
// between two ticks: how long the window could not have answered. Counted in the thread's
// own processor time, so a busy machine that leaves the thread waiting to run does not count.
class MainThreadWatchdog {
public:
    explicit MainThreadWatchdog(int intervalMs = 5) {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(intervalMs);
        last = threadMs();
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const double now = threadMs();
            longest = std::max(longest, now - last);
            last = now;
            ++count;
        });
        timer.start();
    }
    double longestStepMs() const { return std::max(longest, threadMs() - last); }
    // How often the event loop came round to the timer.
    int ticks() const { return count; }

private:
    static double threadMs() { return threadCpuMs(); }
    QTimer timer;
    double last = 0;
    double longest = 0;
    int count = 0;
};

}  // namespace kestrova::testing
