/*
 * Runs a block after a delay, once or repeatedly, on a precise QTimer; the timeout handler and
 * invalidate share the valid flag.
 */
#include "Platform/Foundation/Timer.h"

#include <cmath>

namespace kestrova {

Timer* Timer::scheduledTimer(double seconds, bool repeats, std::function<void(Timer*)> block, QObject* parent) {
    return new Timer(seconds, repeats, std::move(block), parent);
}

Timer::Timer(double seconds, bool repeats_, std::function<void(Timer*)> block_, QObject* parent)
    : QObject(parent), block(std::move(block_)), repeats(repeats_) {
    timer.setSingleShot(!repeats);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, [this] {
        // A timeout already queued when invalidate ran does nothing.
        if (!valid) return;
        if (!repeats) valid = false;
        if (block) block(this);
        // A parentless one-shot deletes itself after its block, so its pointer must not be kept.
        if (!repeats && this->parent() == nullptr) deleteLater();
    });
    // Negative seconds start at 0 ms; 1.5 s becomes 1500 ms.
    timer.start(int(std::lround(std::max(0.0, seconds) * 1000.0)));
}

void Timer::invalidate() {
    valid = false;
    timer.stop();
    if (parent() == nullptr) deleteLater();
}

}  // namespace kestrova
