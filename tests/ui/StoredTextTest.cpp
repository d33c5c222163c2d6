/*
 * Checks that text survives scrambling and unscrambling byte for byte, whatever its length, and
 * that the stored constants unscramble to the expected readable texts. The alphabet is tested
 * first, because both directions depend on its 64 distinct characters.
 */
#include "ui/StoredText.h"

#include <gtest/gtest.h>

#include <set>

#include "ui/StoredTextSettings.h"

namespace {

TEST(StoredText, AlphabetHasSixtyFourDistinctCharacters) {
  const std::string Alphabet = ScrambleAlphabet;
  EXPECT_EQ(Alphabet.size(), 64u);
  EXPECT_EQ(std::set<char>(Alphabet.begin(), Alphabet.end()).size(), 64u);
  EXPECT_EQ(Alphabet.find('='), std::string::npos);
}

TEST(StoredText, ScrambleAndUnscrambleAreInverse) {
  // Every padding length, bytes above 127, and all 256 byte values.
  std::string AllBytes;
  for (int i = 0; i < 256; ++i) AllBytes.push_back(char(i));
  for (const std::string& Text : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                  std::string("\xB0\xB5|045000|"), AllBytes}) {
    const std::string Scrambled = ScrambleText(Text);
    // Integer division rounds up to whole groups: "a" gives (1 + 2) / 3 * 4 = 4 characters, and
    // the empty text gives 0.
    EXPECT_EQ(Scrambled.size(), (Text.size() + 2) / 3 * 4);
    EXPECT_EQ(UnscrambleText(Scrambled), Text);
  }
}

TEST(StoredText, UsesTheProgramsOwnAlphabet) {
  // Not plain Base64: "Man" would read "TWFu" there.
  EXPECT_NE(ScrambleText("Man"), "TWFu");
  // 'M' is binary 01001101, and its top six bits, 010011, make index 19.
  EXPECT_EQ(ScrambleText("Man").substr(0, 1), std::string(1, ScrambleAlphabet[19]));
}

TEST(StoredText, IgnoresATrailingIncompleteGroup) {
  const std::string Scrambled = ScrambleText("abcdef");
  EXPECT_EQ(UnscrambleText(Scrambled + "xy"), "abcdef");
}

TEST(StoredText, CaptionTextsReadBack) {
  EXPECT_EQ(UnscrambleText(StoredProductName), "Virelune 3D");
  EXPECT_EQ(UnscrambleText(StoredCaptionTagline), "Interactive 3D room");
}

}  // namespace
