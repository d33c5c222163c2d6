#include "platform/PeriodicTimer.h"

#include <sys/prctl.h>
#include <time.h>

#include <atomic>
#include <chrono>

uint32_t SystemMinTimerPeriodMs() {
  timespec res{};
  if (clock_getres(CLOCK_MONOTONIC, &res) != 0) return 0;
  const int64_t ns = int64_t(res.tv_sec) * 1'000'000'000 + res.tv_nsec;
  return uint32_t((ns + 999'999) / 1'000'000);
}

PeriodicTimer::~PeriodicTimer() {
  Stop();
}

uint32_t PeriodicTimer::Start(uint32_t periodMs, TickCallback callback) {
  static std::atomic<uint32_t> nextId{1};
  if (Running() || periodMs == 0 || !callback) return 0;
  FCallback = std::move(callback);
  FStopping = false;
  FFirstDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(periodMs);
  FThread = std::thread(&PeriodicTimer::Run, this, periodMs, FFirstDeadline);
  return nextId.fetch_add(1);
}

void PeriodicTimer::Stop() {
  if (!FThread.joinable()) return;
  {
    std::lock_guard lock(FMutex);
    FStopping = true;
  }
  FWake.notify_all();
  FThread.join();
  FCallback = nullptr;
}

void PeriodicTimer::Run(uint32_t periodMs, std::chrono::steady_clock::time_point deadline) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::milliseconds(periodMs);
  // The kernel may otherwise let a sleeping thread's wake-up slip by up to 50 us to batch it with others.
  prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
  std::unique_lock lock(FMutex);
  for (;;) {
    if (FWake.wait_until(lock, deadline, [this] { return FStopping; })) return;
    lock.unlock();
    FCallback();
    lock.lock();
    deadline += period;
    // After a long stall (a suspended machine, a debugger) start afresh instead of firing a burst of ticks.
    const auto now = Clock::now();
    if (now - deadline > 10 * period) deadline = now + period;
  }
}
