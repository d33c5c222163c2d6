/*
 * Checks how numbers become text and text becomes numbers, and how a semicolon-separated line is
 * taken apart. The decimal separator and the locale outlast a single test, so the fixture resets
 * both after each one.
 */
#include "render/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>

namespace {

// Restores the "." separator and the C locale whatever a test did.
class NumberText : public ::testing::Test {
 protected:
  void TearDown() override {
    SetDecimalSeparator('.');
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
  }
};

TEST_F(NumberText, IntPartTruncatesTowardsZero) {
  const std::pair<double, int64_t> kCases[] = {{7.9, 7}, {-7.9, -7}, {-0.9, 0}, {199.99, 199}, {0, 0}};
  for (const auto& [In, Out] : kCases) EXPECT_EQ(IntPart(In), Out) << In;
  // Values beyond the 64-bit range are clamped to its ends and NaN gives 0, where a plain cast
  // would be undefined.
  EXPECT_EQ(IntPart(1e300), INT64_MAX);
  EXPECT_EQ(IntPart(-1e300), INT64_MIN);
  EXPECT_EQ(IntPart(std::nan("")), 0);
}

TEST_F(NumberText, FormatNumWritesOneDecimal) {
  const std::pair<double, const char*> kCases[] = {
      {0, "0.0"},      {-1420.6, "-1420.6"}, {349, "349.0"},     {0.04, "0.0"},
      {-9.84, "-9.8"}, {290.46, "290.5"},    {1e7, "10000000.0"}};
  for (const auto& [In, Out] : kCases) EXPECT_EQ(FormatNum(In), Out) << In;
}

TEST_F(NumberText, IgnoresTheUsersLocale) {
  // ASSERT ends the test here if the locale is missing; constructing the std::locale below would
  // throw.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
  std::locale::global(std::locale("de_DE.UTF-8"));
  ASSERT_EQ(*std::localeconv()->decimal_point, ',');  // the locale really writes ","
  EXPECT_EQ(FormatNum(-1420.6), "-1420.6");
  EXPECT_EQ(ParseNum("-8.9"), -8.9);
  EXPECT_EQ(FixDecimalSep("290,5"), "290.5");
}

TEST_F(NumberText, FixDecimalSepFollowsTheSeparator) {
  EXPECT_EQ(FixDecimalSep("290,5"), "290.5");
  EXPECT_EQ(FixDecimalSep("-8.9"), "-8.9");
  SetDecimalSeparator(',');
  EXPECT_EQ(FixDecimalSep("290.5"), "290,5");
  EXPECT_EQ(FormatNum(349), "349,0");
}

// A refusal is an empty result, not zero. 1e999 is refused because it exceeds the range of a
// double, whereas 1e300 still fits.
TEST_F(NumberText, ParseNumTakesWholeNumbersOnly) {
  EXPECT_EQ(ParseNum("290.5"), 290.5);
  EXPECT_EQ(ParseNum("+3"), 3);
  EXPECT_EQ(ParseNum("-0.25"), -0.25);
  EXPECT_EQ(ParseNum(" 1\t"), 1) << "blanks around the number are ignored";
  EXPECT_EQ(ParseNum("1e300"), 1e300);
  for (const char* Bad :
       {"", " ", "1.2.3", "12a", "1 2", "abc", "+", "1,5", "nan", "-inf", "infinity", "1e999", "0x10"})
    EXPECT_FALSE(ParseNum(Bad)) << Bad;
}

TEST_F(NumberText, NextFieldSplitsAtSemicolons) {
  // NextField removes what it returns from the string it is given, so repeated calls walk along
  // the line, and an exhausted line keeps giving an empty field.
  std::string Line = "1;-8.9;-1420.6";
  EXPECT_EQ(NextField(Line), "1");
  EXPECT_EQ(NextField(Line), "-8.9");
  EXPECT_EQ(NextField(Line), "-1420.6");
  EXPECT_EQ(Line, "");
  EXPECT_EQ(NextField(Line), "");

  std::string Padded = " a ;\tb\r\n;  c ";
  EXPECT_EQ(NextField(Padded), "a");
  EXPECT_EQ(NextField(Padded), "b");
  EXPECT_EQ(NextField(Padded), "  c ");  // the last field is not trimmed
}

}  // namespace
