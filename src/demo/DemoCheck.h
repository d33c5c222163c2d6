// Demos checked without a window: each replayed on a simulation of its own, as fast as it goes, its
// digests compared. Any one thread.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// One line for a demo: "ok: 3:10, 19000 ticks", "went its own way at 1:02: target 3's position, x 12.5
// recorded, 12.6 now" (with " (recorded by <program>)" when another program recorded it) or why it cannot
// be read; true when it replays to its digests. Program is this program's name and version.
bool CheckDemoFile(const std::string& FileName, const std::string& Program, std::string& Line);
// Checks each file, printing "<file>: <line>" to Out; 0 when all replay to their digests, else 1.
int CheckDemoFiles(const std::vector<std::string>& FileNames, const std::string& Program, std::FILE* Out);
