#include "platform/Cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, ConvertsWhatTheFontCanShow) {
  const std::pair<const char*, std::string> kCases[] = {
      {"N", "N"},
      {"349.0°", "349.0\xB0"},
      {"250.0µs", "250.0\xB5s"},
      {"€", "\x80"},
      {"ÿ", "\xFF"},
      {"中", "?"},
      {"\xC3", "?"},            // a lead byte at the end
      {"\xB0x", "?x"},          // a continuation byte alone
      {"a\xE2\x82", "a??"},     // a sequence cut short
      {"\xC1\x81", "??"},       // an overlong "A"
      {"\xED\xA0\x80", "???"},  // a surrogate
  };
  for (const auto& [Utf8, Bytes] : kCases) EXPECT_EQ(ToCp1252(Utf8), Bytes) << Utf8;
}

TEST(Cp1252, MapsBytesBackToCharacters) {
  EXPECT_EQ(Cp1252ToUnicode(0x41), U'A');
  EXPECT_EQ(Cp1252ToUnicode(0xB5), U'µ');
  EXPECT_EQ(Cp1252ToUnicode(0x80), U'€');
  EXPECT_EQ(Cp1252ToUnicode(0x81), 0u) << "unassigned";
}

}  // namespace
