/*
 * Hands out one process-wide recursive mutex, built thread-safely on first call.
 */
#include "render/SceneLock.h"

std::recursive_mutex& SceneMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}
