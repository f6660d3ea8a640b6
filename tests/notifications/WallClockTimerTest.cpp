// The agent's one timer: it fires at a moment of the wall clock, once, and not after stop().
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

#include "Platform/Notifications/WallClockTimer.h"

using namespace kestrova;

namespace {

double now() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

TEST(WallClockTimer, FiresOnceAtTheMomentAndNotBefore) {
    WallClockTimer timer;
    QSignalSpy spy(&timer, &WallClockTimer::timeout);
    const double at = now() + 0.4;
    timer.startAt(at);
    EXPECT_TRUE(timer.isActive());
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_GE(now(), at);
    EXPECT_FALSE(timer.isActive());
    QTest::qWait(200);
    EXPECT_EQ(spy.count(), 1);
}

TEST(WallClockTimer, AMomentAlreadyPastFiresAtOnceAndStopDisarms) {
    WallClockTimer timer;
    QSignalSpy spy(&timer, &WallClockTimer::timeout);
    timer.startAt(now() - 3600);
    ASSERT_TRUE(spy.wait(10000));

    timer.startAt(now() + 0.2);
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    QTest::qWait(500);
    EXPECT_EQ(spy.count(), 1);

    // Re-arming replaces the earlier moment.
    timer.startAt(now() + 3600);
    timer.startAt(now() + 0.1);
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.count(), 2);
}

}  // namespace
