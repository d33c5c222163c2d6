// What identifies this computer in the contact information: the volume's serial and the host name.
// Any thread.
#pragma once

#include <string>

// The file-system id of the volume holding Path, its low 32 bits as eight upper-case hexadecimal
// digits; "00000000" when it cannot be read.
std::string VolumeSerialText(const std::string& Path);

// The host name read into room for 15 characters, so names of up to 14; "<noname>" for a longer name
// or when it cannot be read.
std::string ComputerName();
