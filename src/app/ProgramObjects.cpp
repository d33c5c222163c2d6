#include "app/ProgramObjects.h"

#include "camera/cCamera.h"
#include "scene/cEffect.h"
#include "scene/cLand.h"
#include "scene/cWork.h"

TMainForm* MainForm = nullptr;
std::unique_ptr<cCamera> Camera;
std::unique_ptr<cLand> Land;
std::unique_ptr<cEffect> Effect;
std::unique_ptr<cWork> Work;
std::string ProgramDir;
std::atomic<int> HelpPanelTag{0};
