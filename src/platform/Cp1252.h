// Text in the single-byte Western code page (Windows-1252), which indexes the bitmap font. Any thread.
#pragma once

#include <string>
#include <string_view>

// UTF-8 text as Windows-1252 bytes; characters the code page lacks, and damaged UTF-8, become "?".
std::string ToCp1252(std::string_view Utf8);

// The character a Windows-1252 byte stands for, as a Unicode code point; 0 for the five unassigned bytes.
char32_t Cp1252ToUnicode(unsigned char Byte);

// The Windows-1252 byte of a code point, or -1 when the code page lacks it. The five unassigned bytes
// are taken as the control characters U+0081, U+008D, U+008F, U+0090 and U+009D, so that every byte
// has a code point and back.
int Cp1252ByteOf(char32_t C);
