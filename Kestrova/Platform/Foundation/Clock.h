#pragma once

#include <QObject>
#include <functional>

#include "Platform/Foundation/DateTime.h"

namespace kestrova {

// The application's present moment: the system's clock, or in tests a source set here, in
// this one place. What the screens show or schedule by the time (the next prayer, the prayer
// strip's colours, the ranges card's "Today", the reminders) and the wall-clock timers all
// ask it, so a test that moves it moves every one of them. Main thread only.
class Clock : public QObject {
    Q_OBJECT
public:
    static Clock& shared();
    static Date now();
    // How far the system's clock is ahead of now(): zero outside tests. A timer of the
    // system's clock armed this much later than a moment of now()'s fires at that moment.
    static double systemLead();

    // Tests: the present moment from the source (an empty function restores the system's
    // clock), or a fixed moment. Each call says moved(), so the timers look again at once.
    static void setForTesting(std::function<Date()> source);
    static void setForTesting(Date moment);
    static void resetForTesting() { setForTesting(std::function<Date()>()); }

signals:
    // The source was set: the present moment may have jumped either way.
    void moved();

private:
    Clock() = default;
    std::function<Date()> source;
};

}  // namespace kestrova
