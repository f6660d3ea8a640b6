// The wall-clock timer: it fires at a moment of the clock, once, and not after stop().
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/WallClockTimer.h"
#include "Waits.h"

using namespace kestrova;

namespace {

double now() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

// Waits until a second timer armed for a later moment has fired: by then a timer still
// armed for the earlier moment would have fired too.
void waitPast(double moment) {
    WallClockTimer marker;
    QSignalSpy fired(&marker, &WallClockTimer::timeout);
    marker.startAt(moment + 0.05);
    ASSERT_TRUE(kestrova::testing::waitUntil([&] { return fired.count() > 0; }));
    kestrova::testing::drainMainQueue();
}

TEST(WallClockTimer, FiresOnceAtTheMomentAndNotBefore) {
    WallClockTimer timer;
    QSignalSpy spy(&timer, &WallClockTimer::timeout);
    const double at = now() + 0.4;
    timer.startAt(at);
    EXPECT_TRUE(timer.isActive());
    ASSERT_TRUE(spy.wait(kestrova::testing::waitCap));
    EXPECT_GE(now(), at - 0.001);  // the clock reads whole milliseconds
    EXPECT_FALSE(timer.isActive());
    waitPast(now());
    EXPECT_EQ(spy.count(), 1);
}

TEST(WallClockTimer, AMomentAlreadyPastFiresAtOnceAndStopDisarms) {
    WallClockTimer timer;
    QSignalSpy spy(&timer, &WallClockTimer::timeout);
    timer.startAt(now() - 3600);
    ASSERT_TRUE(spy.wait(kestrova::testing::waitCap));

    const double stopped = now() + 0.2;
    timer.startAt(stopped);
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    waitPast(stopped);
    EXPECT_EQ(spy.count(), 1);

    // Re-arming replaces the earlier moment.
    timer.startAt(now() + 3600);
    timer.startAt(now() + 0.1);
    ASSERT_TRUE(spy.wait(kestrova::testing::waitCap));
    EXPECT_EQ(spy.count(), 2);
}

// The moment is one of the application's clock: a test that moves that clock moves the
// timer's idea of now with it.
TEST(WallClockTimer, FiresWhenTheClockIsMovedPastTheMoment) {
    const double start = 1718098860;  // a fixed moment, far from the system's clock
    Clock::setForTesting(Date{start});
    WallClockTimer timer, stopped;
    QSignalSpy spy(&timer, &WallClockTimer::timeout);
    QSignalSpy stoppedSpy(&stopped, &WallClockTimer::timeout);
    timer.startAt(start + 3600);
    stopped.startAt(start + 3600);
    stopped.stop();

    Clock::setForTesting(Date{start + 3599});
    waitPast(Clock::now().timeIntervalSince1970);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(timer.isActive());

    Clock::setForTesting(Date{start + 3600.5});
    ASSERT_TRUE(spy.count() > 0 || spy.wait(kestrova::testing::waitCap));
    EXPECT_FALSE(timer.isActive());
    Clock::setForTesting(Date{start + 7200});
    waitPast(Clock::now().timeIntervalSince1970);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(stoppedSpy.count(), 0);
    Clock::resetForTesting();
}

}  // namespace
