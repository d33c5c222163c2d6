// The message boxes the program would have shown during the window tests, as (text, caption).
#pragma once

#include <string>
#include <utility>
#include <vector>

extern std::vector<std::pair<std::string, std::string>> RecordedMessageBoxes;

// Sends the boxes to RecordedMessageBoxes (and the error stream) instead of the screen.
void InstallMessageBoxRecorder();
