// The texts of the about box, made from the stored texts just before they are shown or sent. Any thread.
#pragma once

#include <string>

inline constexpr char VersionText[] = "version 4.5 (build 045000)";

// The home page's address for a label: without its scheme, two blanks on each side.
std::string HomePageCaption();
// The version and the two info lines, separated by CR LF.
std::string InfoText();
// code|SERIAL|0|045000|NAME| for the program in ProgramDir.
std::string BuildContactInfo(const std::string& ProgramDir);
// The contact page's address with its query: the stored short name as stored, and the scrambled
// contact information.
std::string ContactAddress(const std::string& ProgramDir);
