// The program-wide objects of the window: the main window, the program's folder and the help panel's
// tag, beside the scene objects of scene/SceneObjects.h.
#pragma once

#include <atomic>
#include <string>

#include "scene/SceneObjects.h"

class TMainForm;

extern TMainForm* MainForm;
extern std::string ProgramDir;  // the executable's folder, with a trailing "/"

// 0 until the user first shoots, toggles the sight or opens the help; the overlay shows its hint until then.
// Written by the window thread and by a joystick shot on the timer thread.
extern std::atomic<int> HelpPanelTag;
