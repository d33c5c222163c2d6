/*
 * Converts between UTF-8 bytes and code points; IsUtf8 walks the text with NextUtf8, so checking
 * and decoding accept the same sequences.
 */
#include "platform/Utf8.h"

std::optional<char32_t> NextUtf8(std::string_view Text, size_t& I) {
  const unsigned char Lead = static_cast<unsigned char>(Text[I]);
  size_t Length = 0;
  // Least is the smallest value needing this length: E0 80 80 gathers to 0, below 0x800, and is
  // refused.
  char32_t C = 0, Least = 0;
  if (Lead < 0x80) {
    ++I;
    return Lead;
  } else if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2, C = Lead & 0x1F, Least = 0x80;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3, C = Lead & 0x0F, Least = 0x800;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4, C = Lead & 0x07, Least = 0x10000;
  } else {
    return std::nullopt;
  }
  // Must precede the loop, which reads Text[I + K] without a bounds test.
  if (Text.size() - I < Length) return std::nullopt;
  for (size_t K = 1; K < Length; ++K) {
    const unsigned char Next = static_cast<unsigned char>(Text[I + K]);
    if ((Next >> 6) != 2) return std::nullopt;
    C = (C << 6) | (Next & 0x3F);
  }
  if (C < Least || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) return std::nullopt;
  I += Length;
  return C;
}

bool IsUtf8(std::string_view Text) {
  for (size_t I = 0; I < Text.size();)
    if (!NextUtf8(Text, I)) return false;
  return true;
}

// C is not checked: a surrogate becomes three bytes that NextUtf8 refuses.
void AppendUtf8(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out.push_back(char(C));
  } else if (C < 0x800) {
    Out.push_back(char(0xC0 | (C >> 6)));
    Out.push_back(char(0x80 | (C & 0x3F)));
  } else if (C < 0x10000) {
    // U+20AC gives E2 82 AC.
    Out.push_back(char(0xE0 | (C >> 12)));
    Out.push_back(char(0x80 | ((C >> 6) & 0x3F)));
    Out.push_back(char(0x80 | (C & 0x3F)));
  } else {
    Out.push_back(char(0xF0 | (C >> 18)));
    Out.push_back(char(0x80 | ((C >> 12) & 0x3F)));
    Out.push_back(char(0x80 | ((C >> 6) & 0x3F)));
    Out.push_back(char(0x80 | (C & 0x3F)));
  }
}
