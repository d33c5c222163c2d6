/*
 * Converts between bytes and four-character groups over the program's own alphabet. Both
 * directions pass each group through a 24-bit number, first byte highest, and share
 * ScrambleAlphabet, from which the reverse table is built once, at the first decoding.
 */
#include "ui/StoredText.h"

#include <array>
#include <cstdint>

#include "ui/StoredTextSettings.h"

namespace {
static_assert(sizeof ScrambleAlphabet == 65, "the alphabet has 64 characters");

const std::array<uint8_t, 256>& ReverseAlphabet() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (uint8_t i = 0; i < 64; ++i) t[static_cast<unsigned char>(ScrambleAlphabet[i])] = i;
    return t;
  }();
  return table;
}
}  // namespace

std::string UnscrambleText(std::string_view Text) {
  const auto& Reverse = ReverseAlphabet();
  std::string Out;
  Out.reserve(Text.size() / 4 * 3);
  for (size_t Group = 0; Group + 4 <= Text.size(); Group += 4) {
    uint32_t Bits = 0;
    int Padding = 0;
    for (size_t i = 0; i < 4; ++i) {
      const char C = Text[Group + i];
      if (C == '=') ++Padding;
      Bits = (Bits << 6) | (C == '=' ? 0 : Reverse[static_cast<unsigned char>(C)]);
    }
    Out.push_back(char(Bits >> 16));
    // One "=" leaves two bytes in the group and two leave one; the char conversion keeps just the
    // low eight bits.
    if (Padding < 2) Out.push_back(char(Bits >> 8));
    if (Padding < 1) Out.push_back(char(Bits));
  }
  return Out;
}

std::string ScrambleText(std::string_view Text) {
  std::string Out;
  Out.reserve((Text.size() + 2) / 3 * 4);
  for (size_t Group = 0; Group < Text.size(); Group += 3) {
    const size_t Count = std::min<size_t>(3, Text.size() - Group);
    uint32_t Bits = 0;
    for (size_t i = 0; i < 3; ++i)
      Bits = (Bits << 8) | (i < Count ? static_cast<unsigned char>(Text[Group + i]) : 0);
    // Count bytes need Count + 1 characters: a single last byte gives two characters and "==", two
    // bytes give three and "=".
    for (size_t i = 0; i < 4; ++i)
      Out.push_back(i <= Count ? ScrambleAlphabet[(Bits >> (18 - 6 * i)) & 63] : '=');
  }
  return Out;
}
