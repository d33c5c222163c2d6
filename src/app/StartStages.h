// The start's stages, for the benchmark: each mark notes the wall clock when a stage of the start has
// ended, so that a change that slows one shows. Window thread; a few marks per run, kept in the program.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

void MarkStartStage(const char* Stage);
// Each stage's name with the wall clock (CLOCK_REALTIME, ns) of its end, in order.
const std::vector<std::pair<std::string, int64_t>>& StartStages();
