// The busy mark of an object's Update: keeps two updates of the object apart and lets its destructor
// wait for one still running. Any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

// Sets the mark if it was clear; false when an update is already running.
inline bool TryMarkBusy(std::atomic<bool>& Updating) {
  bool Expected = false;
  return Updating.compare_exchange_strong(Expected, true);
}

// Waits, checking every millisecond, until no update runs, then holds the mark for good.
inline void HoldBusyForGood(std::atomic<bool>& Updating) {
  while (!TryMarkBusy(Updating)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
