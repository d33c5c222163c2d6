// Texts the program keeps scrambled until the moment they are used: product and maker names and web
// addresses. The layout is Base64 (four characters for three bytes, "=" padding) over an alphabet of
// the program's own order. Any thread.
#pragma once

#include <string>
#include <string_view>

// Decodes whole groups of four characters; a trailing incomplete group is ignored and characters
// outside the alphabet count as its first character.
std::string UnscrambleText(std::string_view Text);
std::string ScrambleText(std::string_view Text);
