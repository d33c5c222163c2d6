// Where the program keeps the files it writes.
#pragma once

#include <string>

// ProgramDir (with its trailing "/") while the program's folder can be written; else the user's data
// folder for the program, created when needed, with a trailing "/". Window thread, once the toolkit's
// application object exists.
std::string WritableDataFolder(const std::string& ProgramDir);
