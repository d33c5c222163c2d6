/*
 * Takes a steady-clock reading at start and another at stop, and leaves the difference in
 * FrameTime, so each stop needs a start before it.
 */
#include "app/uHrpc.h"

#include <chrono>
#include <cstdint>

double FrameTime = 0;

namespace {
using Clock = std::chrono::steady_clock;
int64_t FrameStartCount = 0;
}  // namespace

void FrameTimerStart() {
  FrameStartCount = Clock::now().time_since_epoch().count();
}

void FrameTimerStop() {
  const int64_t FrameEndCount = Clock::now().time_since_epoch().count();
  constexpr int64_t Frequency = Clock::period::den / Clock::period::num;  // counts per second
  // Dividing as double keeps fractions: at 1e9 counts per second, 2500000 counts give 2.5.
  FrameTime = double((FrameEndCount - FrameStartCount) * 1000) / double(Frequency);
}
