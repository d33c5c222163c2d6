#include "app/ProgramObjects.h"

#include "camera/cCamera.h"
#include "scene/cLand.h"

TMainForm* MainForm = nullptr;
std::unique_ptr<cCamera> Camera;
std::unique_ptr<cLand> Land;
std::string ProgramDir;
std::atomic<int> HelpPanelTag{0};
