/*
 * Appends named clock readings to one list made at first use, each as whole nanoseconds: 2 s and 5
 * ns become 2,000,000,005.
 */
#include "app/StartStages.h"

#include <ctime>

namespace {
std::vector<std::pair<std::string, int64_t>>& Stages() {
  static std::vector<std::pair<std::string, int64_t>> List;
  return List;
}
}  // namespace

void MarkStartStage(const char* Stage) {
  timespec Now{};
  clock_gettime(CLOCK_REALTIME, &Now);
  Stages().emplace_back(Stage, int64_t(Now.tv_sec) * 1'000'000'000 + Now.tv_nsec);
}

const std::vector<std::pair<std::string, int64_t>>& StartStages() {
  return Stages();
}
