/*
 * Holds the program-wide objects' single definitions, null and empty until assigned.
 */
#include "app/ProgramObjects.h"

TMainForm* MainForm = nullptr;
std::string ProgramDir;
