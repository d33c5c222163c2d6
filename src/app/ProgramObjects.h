// The program-wide objects. Each scene object is null before it is made and after it is freed;
// every user tests for null.
#pragma once

#include <memory>
#include <string>

class TMainForm;
class cCamera;

extern TMainForm* MainForm;
extern std::unique_ptr<cCamera> Camera;
extern std::string ProgramDir;  // the executable's folder, with a trailing "/"
