// The program-wide objects. Each scene object is null before it is made and after it is freed;
// every user tests for null.
#pragma once

#include <atomic>
#include <memory>
#include <string>

class TMainForm;
class cCamera;
class cLand;
class cEffect;
class cWork;

extern TMainForm* MainForm;
extern std::unique_ptr<cCamera> Camera;
extern std::unique_ptr<cLand> Land;
extern std::unique_ptr<cEffect> Effect;
extern std::unique_ptr<cWork> Work;
extern std::string ProgramDir;  // the executable's folder, with a trailing "/"

// 0 until the user first shoots, toggles the sight or opens the help; the overlay shows its hint until then.
// Written by the window thread and by a joystick shot on the timer thread.
extern std::atomic<int> HelpPanelTag;
