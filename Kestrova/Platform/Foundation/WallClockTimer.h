#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

class QSocketNotifier;

namespace kestrova {

// A single-shot timer for a moment of the wall clock (seconds since 1970). Unlike a
// QTimer, which counts monotonic time, it also fires at the right moment after the
// machine slept past it, and fires early when the clock is set, so the owner can look
// again; and it wakes the process only then. The moment is one of Clock::now(): when a test
// moves that clock past it, the timer fires. Linux timerfd; a plain QTimer elsewhere.
class WallClockTimer : public QObject {
    Q_OBJECT
public:
    explicit WallClockTimer(QObject* parent = nullptr);
    ~WallClockTimer() override;

    // Replaces any earlier arming.
    void startAt(double instant);
    void stop();
    bool isActive() const { return active; }

signals:
    void timeout();

private:
    void arm();
    void fired();

    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer fallback;
    bool active = false;
    double target = 0;  // seconds since 1970 on Clock::now()
};

}  // namespace kestrova
