#include "app/ProgramObjects.h"

TMainForm* MainForm = nullptr;
std::string ProgramDir;
std::atomic<int> HelpPanelTag{0};
