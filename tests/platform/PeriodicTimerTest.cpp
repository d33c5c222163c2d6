/*
 * Checks that the timer ticks on a thread of its own, that Stop leaves no tick running or still to
 * come, and that a stopped timer can be started again. The callbacks report through atomics, which
 * the test thread polls with Eventually. Only lower bounds on time are tested, so a slow machine
 * does not fail them.
 */
#include "platform/PeriodicTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {
using namespace std::chrono_literals;

// Waits up to a generous limit for a condition; timing is never asserted, only that things happen.
template <class Pred>
bool Eventually(Pred P) {
  for (auto End = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < End;) {
    if (P()) return true;
    std::this_thread::sleep_for(1ms);
  }
  // One last look, for a condition that came true during the final sleep.
  return P();
}

TEST(PeriodicTimer, TicksOnItsOwnThreadUntilStopped) {
  PeriodicTimer Timer;
  std::atomic<int> Ticks{0};
  // Starts true and is only ever cleared, so a single tick on the caller's thread is enough to
  // fail.
  std::atomic<bool> OnOtherThread{true};
  const auto Caller = std::this_thread::get_id();
  const uint32_t Id = Timer.Start(2, [&] {
    if (std::this_thread::get_id() == Caller) OnOtherThread = false;
    ++Ticks;
  });
  EXPECT_NE(Id, 0u);
  // The refused start must also leave the running timer alone: the five ticks awaited next come
  // from the first callback.
  EXPECT_EQ(Timer.Start(2, [] {}), 0u) << "a running timer cannot be started twice";
  EXPECT_TRUE(Eventually([&] { return Ticks >= 5; }));
  Timer.Stop();
  const int AtStop = Ticks;
  // Ten periods of 2 ms, time enough for a stray tick to show.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(Ticks, AtStop) << "no tick after Stop returned";
  EXPECT_TRUE(OnOtherThread);
  Timer.Stop();  // idempotent
  EXPECT_FALSE(Timer.Running());
}

TEST(PeriodicTimer, StopWaitsForTheTickInProgress) {
  PeriodicTimer Timer;
  std::atomic<bool> InTick{false}, TickEnded{false};
  Timer.Start(1, [&] {
    InTick = true;
    // Long enough for Stop to be called in the middle of the tick; a Stop that did not wait would
    // return with TickEnded still false.
    std::this_thread::sleep_for(30ms);
    TickEnded = true;
  });
  ASSERT_TRUE(Eventually([&] { return InTick.load(); }));
  Timer.Stop();
  EXPECT_TRUE(TickEnded);
}

TEST(PeriodicTimer, NoTickComesBeforeItsDeadline) {
  // Tick n is due n periods after the first deadline; a stalled timer only moves its deadlines later.
  constexpr int Count = 20;
  // Sized beforehand, so the timer's thread only fills slots. Ticks goes up after its slot is
  // written, so a count of 20 means that all the times are there.
  std::vector<std::chrono::steady_clock::time_point> Times(Count);
  std::atomic<int> Ticks{0};
  PeriodicTimer Timer;
  const auto Before = std::chrono::steady_clock::now();
  Timer.Start(2, [&] {
    const int I = Ticks.load();
    // Ticks go on until Stop, so those past the last slot are counted but not stored.
    if (I < Count) Times[size_t(I)] = std::chrono::steady_clock::now();
    Ticks = I + 1;
  });
  ASSERT_TRUE(Eventually([&] { return Ticks >= Count; }));
  Timer.Stop();
  EXPECT_GE(Timer.FirstDeadline(), Before + 2ms);
  // Tick 19, for example, may not come before the first deadline plus 38 ms.
  for (int I = 0; I < Count; ++I)
    EXPECT_GE(Times[size_t(I)], Timer.FirstDeadline() + I * 2ms) << "tick " << I;
}

TEST(PeriodicTimer, RefusesAZeroPeriodAndCanRestart) {
  PeriodicTimer Timer;
  EXPECT_EQ(Timer.Start(0, [] {}), 0u);
  std::atomic<int> Ticks{0};
  const uint32_t First = Timer.Start(1, [&] { ++Ticks; });
  Timer.Stop();
  const uint32_t Second = Timer.Start(1, [&] { ++Ticks; });
  EXPECT_NE(Second, 0u);
  EXPECT_NE(Second, First);
  EXPECT_TRUE(Eventually([&] { return Ticks > 0; }));
}

TEST(PeriodicTimer, SystemPeriodIsWholeMilliseconds) {
  const uint32_t Period = SystemMinTimerPeriodMs();
  EXPECT_GE(Period, 1u);
  EXPECT_LE(Period, 100u);
}

}  // namespace
