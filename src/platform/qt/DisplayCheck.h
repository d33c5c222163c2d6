// Tells, before the window toolkit starts, whether there is a display to open a window on.
#pragma once

#include <string>

// Empty when a display is named (or the toolkit is told to use another platform); otherwise one line
// saying why the program cannot start.
std::string MissingDisplayReason();

// Turns the toolkit's fatal "cannot connect to the display" into that one line and exit status 1.
void ReportUnreachableDisplayAsOneLine();
