/*
 * Checks timers and time readings on a virtual clock, so no case waits for real time. Sleep moves
 * the time without running callbacks; DoEvents runs those that are due.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fw/Clock.h"

TEST(VirtualClock, SleepAdvancesWithoutRunningAndPumpRunsWhatIsDue) {
  fw::ScopedVirtualClock clock;
  std::vector<int> fired;
  fw::CurrentClock().Schedule(100, [&] { fired.push_back(1); });
  fw::CurrentClock().Schedule(50, [&] { fired.push_back(2); });
  int64_t start = fw::Microseconds();
  fw::Sleep(200);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(fw::Microseconds() - start, 200'000);
  fw::CurrentClock().DoEvents(-1);
  // Due time decides the order, not the order of scheduling: 50 comes before 100.
  EXPECT_EQ(fired, (std::vector<int>{2, 1}));
}

TEST(VirtualClock, TimerRepeatsAndStops) {
  fw::ScopedVirtualClock clock;
  fw::Timer t;
  int count = 0;
  t.SetPeriod(5000);
  t.SetAction([&] { ++count; });
  t.SetEnabled(true);
  clock->DoEvents(4999);
  EXPECT_EQ(count, 0);
  clock->DoEvents(1);
  EXPECT_EQ(count, 1);
  // The period counts on from 5000, so this step passes 10000 and 15000 and adds two.
  clock->DoEvents(10000);
  EXPECT_EQ(count, 3);
  t.SetEnabled(false);
  clock->DoEvents(20000);
  EXPECT_EQ(count, 3);
}

TEST(VirtualClock, TicksAreSixtiethsOfASecond) {
  fw::ScopedVirtualClock clock;
  int64_t t0 = fw::Ticks();
  fw::Sleep(1000);
  // 1000 ms * 60 / 1000 = 60 ticks.
  EXPECT_EQ(fw::Ticks() - t0, 60);
}

TEST(VirtualClock, TheDateMovesWithTheClock) {
  fw::ScopedVirtualClock clock;
  double start = fw::UnixSeconds();
  fw::Sleep(1500);
  EXPECT_DOUBLE_EQ(fw::UnixSeconds() - start, 1.5);
}
