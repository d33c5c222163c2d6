#include "render/SceneLock.h"

std::mutex& SceneMutex() {
  static std::mutex mutex;
  return mutex;
}
