#include "Platform/Foundation/WallClockTimer.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>
#endif

#include "Platform/Foundation/Clock.h"

namespace kestrova {

namespace {
// Later moments are re-armed after this wait; it also keeps the numbers in range.
constexpr double maxWaitSeconds = 20.0 * 24 * 3600;  // also within a QTimer's int milliseconds
}  // namespace

WallClockTimer::WallClockTimer(QObject* parent) : QObject(parent) {
    fallback.setSingleShot(true);
    fallback.setTimerType(Qt::PreciseTimer);
    connect(&fallback, &QTimer::timeout, this, &WallClockTimer::fired);
    // A clock moved by a test: the moment is that far away now, or already passed.
    connect(&Clock::shared(), &Clock::moved, this, [this] {
        if (active) arm();
    });
#ifdef __linux__
    fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd >= 0) {
        notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this] {
            std::uint64_t expirations = 0;
            // ECANCELED: the clock was set; the owner looks again like on a timeout.
            if (::read(fd, &expirations, sizeof expirations) < 0 && errno == EAGAIN) return;
            fired();
        });
    }
#endif
}

WallClockTimer::~WallClockTimer() {
    notifier.reset();
#ifdef __linux__
    if (fd >= 0) ::close(fd);
#endif
}

void WallClockTimer::startAt(double instant) {
    target = std::isfinite(instant) ? instant : Clock::now().timeIntervalSince1970;
    active = true;
    arm();
}

void WallClockTimer::arm() {
    const double now = Clock::now().timeIntervalSince1970;
    const double wait = std::clamp(target - now, 0.0, maxWaitSeconds);
    // The moment on the system's clock, which the kernel counts; the same outside tests.
    const double instant = now + wait + Clock::systemLead();
#ifdef __linux__
    if (fd >= 0) {
        itimerspec due{};
        // Armed on the whole millisecond after the instant: callers read the clock in
        // milliseconds, and the fraction of a second in a double is not exact, so a timer armed
        // at the instant itself could read as a hair before its moment when it fires.
        const qint64 dueMilliseconds = qint64(std::floor(instant * 1000)) + 1;
        due.it_value.tv_sec = time_t(dueMilliseconds / 1000);
        due.it_value.tv_nsec = long(dueMilliseconds % 1000) * 1000000;
        // An expiry already passed still counts, so a zero value is never written (it disarms).
        if (due.it_value.tv_sec == 0 && due.it_value.tv_nsec == 0) due.it_value.tv_nsec = 1;
        if (timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &due, nullptr) == 0) return;
    }
#endif
    fallback.start(int(std::ceil(wait * 1000)));
}

void WallClockTimer::stop() {
    active = false;
    fallback.stop();
#ifdef __linux__
    if (fd >= 0) {
        itimerspec disarmed{};
        timerfd_settime(fd, 0, &disarmed, nullptr);
    }
#endif
}

void WallClockTimer::fired() {
    if (!active) return;
    active = false;
    emit timeout();
}

}  // namespace kestrova
