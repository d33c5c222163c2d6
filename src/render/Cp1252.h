// Text in the single-byte Western code page (Windows-1252), which indexes the bitmap font. Any thread.
#pragma once

#include <string>
#include <string_view>

// UTF-8 text as Windows-1252 bytes; characters the code page lacks, and damaged UTF-8, become "?".
std::string ToCp1252(std::string_view Utf8);

// The character a Windows-1252 byte stands for, as a Unicode code point; 0 for the five unassigned bytes.
char32_t Cp1252ToUnicode(unsigned char Byte);
