/*
 * Checks elapsed and lap times, mostly against a replaceable clock whose ticks the test sets by
 * hand. The timer reads that clock through function pointers, so the state lives in g_ticks and
 * has to be set before each reading.
 */
#include "qdlTimer.h"

#include <gtest/gtest.h>

namespace test_qdlTimer {

namespace {

qdl::int64 g_ticks = 0;
qdl::int64 fakeTicks() { return g_ticks; }
qdl::int64 fakeFrequency() { return 1000; }
qdl::int64 noFrequency() { return 0; }

// Restores the default clock on scope exit. Declare the Clock first, so that it outlives this
// object.
struct ClockScope {
    explicit ClockScope(const qdl::Timer::Clock* c) { qdl::Timer::setClock(c); }
    ~ClockScope() { qdl::Timer::setClock(nullptr); }
};

TEST(Timer, RealClockIsMonotonic)
{
    qdl::ref<qdl::Timer> t = new qdl::Timer;
    const double a = t->time();
    const double b = t->time();
    EXPECT_GE(a, 0.0);
    EXPECT_LE(a, b);
}

// At 1000 ticks per second, 100 to 600 is 0.5 s. The next lap counts from 600, the total still
// from 100; restart() resets both.
TEST(Timer, LapAndRestart)
{
    const qdl::Timer::Clock clock = {fakeTicks, fakeFrequency};
    ClockScope scope(&clock);
    g_ticks = 100;
    qdl::Timer t;
    g_ticks = 600;
    EXPECT_DOUBLE_EQ(t.lapTime(), 0.5);
    g_ticks = 850;
    EXPECT_DOUBLE_EQ(t.lapTime(), 0.25);
    EXPECT_DOUBLE_EQ(t.time(), 0.75);
    t.restart();
    g_ticks = 1850;
    EXPECT_DOUBLE_EQ(t.time(), 1.0);
    EXPECT_DOUBLE_EQ(t.lapTime(), 1.0);
}

// A zero frequency yields zero times rather than a division by zero.
TEST(Timer, NoFrequencyGivesZero)
{
    const qdl::Timer::Clock clock = {fakeTicks, noFrequency};
    ClockScope scope(&clock);
    qdl::Timer t;
    g_ticks += 1000;
    EXPECT_EQ(t.time(), 0.0);
    EXPECT_EQ(t.lapTime(), 0.0);
}

} // namespace

} // namespace test_qdlTimer
