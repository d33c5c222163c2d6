// UTF-8, read strictly: the one decoder of the program's text. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The code point starting at Text[I], advancing I past it; nothing, with I unchanged, for a sequence
// that is not UTF-8 (overlong forms, surrogates, values beyond U+10FFFF and cut sequences included).
std::optional<char32_t> NextUtf8(std::string_view Text, size_t& I);

// Whether the whole text is UTF-8.
bool IsUtf8(std::string_view Text);

// Appends a code point's UTF-8 bytes.
void AppendUtf8(std::string& Out, char32_t C);
