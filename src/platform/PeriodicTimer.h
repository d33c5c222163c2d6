// Periodic ticks on a thread of their own, standing for the system's multimedia timer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

using TickCallback = std::function<void()>;

// The system's finest timer period in whole milliseconds (clock resolution rounded up), 0 if unknown.
uint32_t SystemMinTimerPeriodMs();

class PeriodicTimer {
 public:
  PeriodicTimer() = default;
  ~PeriodicTimer();
  PeriodicTimer(const PeriodicTimer&) = delete;
  PeriodicTimer& operator=(const PeriodicTimer&) = delete;

  // Starts ticking every periodMs at absolute deadlines; the first tick comes one period after the start.
  // The callback runs on the timer's thread; it must not block or touch OpenGL. Returns a non-zero id,
  // or 0 when the timer is already running or the period is 0.
  uint32_t Start(uint32_t periodMs, TickCallback callback);
  // Stops the ticks and waits for a tick in progress to end. Any thread but the timer's own; idempotent.
  void Stop();
  bool Running() const { return FThread.joinable(); }
  // The deadline of the first tick of the last Start: tick n is due n periods after it. For measuring.
  std::chrono::steady_clock::time_point FirstDeadline() const { return FFirstDeadline; }

 private:
  void Run(uint32_t periodMs, std::chrono::steady_clock::time_point deadline);

  TickCallback FCallback;
  std::thread FThread;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FStopping = false;
  std::chrono::steady_clock::time_point FFirstDeadline;
};
