/*
 * Runs one table of well-formed and damaged byte strings through a strict UTF-8 decoder, a
 * whole-string check, an encoder and a Windows-1252 conversion. Each row holds a single sequence
 * with the result of reading at its start, so the four functions must agree on which bytes are
 * valid.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include "platform/Cp1252.h"

namespace {

struct DecodeCase {
  const char* Name;
  std::string Bytes;
  std::optional<char32_t> First;  // the code point read at the start, or nothing
  // Stays 0 for a refused sequence: the index must not move when nothing is read.
  size_t Length;                  // the bytes it takes
};

const DecodeCase kDecodes[] = {
    {"ascii", "A", U'A', 1},
    {"two bytes", "\xC3\xBC", U'ü', 2},
    {"three bytes", "\xE2\x82\xAC", U'€', 3},
    {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
    {"the largest code point", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
    {"overlong A", "\xC1\x81", std::nullopt, 0},
    {"overlong NUL", "\xC0\x80", std::nullopt, 0},
    {"overlong in three bytes", "\xE0\x81\x81", std::nullopt, 0},
    {"overlong in four bytes", "\xF0\x80\x81\x81", std::nullopt, 0},
    {"high surrogate", "\xED\xA0\x80", std::nullopt, 0},
    {"low surrogate", "\xED\xBF\xBF", std::nullopt, 0},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, 0},
    {"a continuation byte alone", "\x80", std::nullopt, 0},
    {"cut short", "\xE2\x82", std::nullopt, 0},
    {"a lead byte without continuation", "\xC3x", std::nullopt, 0},
};

TEST(Utf8, DecodesStrictlyAndTheCodePageConversionAgrees) {
  for (const DecodeCase& Case : kDecodes) {
    size_t I = 0;
    EXPECT_EQ(NextUtf8(Case.Bytes, I), Case.First) << Case.Name;
    EXPECT_EQ(I, Case.Length) << Case.Name;
    // Works because no row has text after a valid sequence: the euro sign takes 3 of its 3 bytes.
    EXPECT_EQ(IsUtf8(Case.Bytes), Case.First.has_value() && Case.Length == Case.Bytes.size()) << Case.Name;
    if (Case.First) {
      std::string Encoded;
      AppendUtf8(Encoded, *Case.First);
      EXPECT_EQ(Encoded, Case.Bytes) << Case.Name;
    } else {
      // Damaged text shows as "?", never as the character an overlong form spells.
      EXPECT_EQ(ToCp1252(Case.Bytes).front(), '?') << Case.Name;
      // The bytes C1 81 carry the bits of 0x41, so a conversion without the overlong check would
      // give "A".
      EXPECT_EQ(ToCp1252(Case.Bytes).find('A'), std::string::npos) << Case.Name;
    }
  }
}

}  // namespace
