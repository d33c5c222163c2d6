// The program-wide objects of the window: the main window and the program's folder. The scene's objects
// are the simulation's (sim/TSimulation.h), which the main window holds.
#pragma once

#include <string>

class TMainForm;

extern TMainForm* MainForm;
extern std::string ProgramDir;  // the executable's folder, with a trailing "/"
