/*
 * Converts numbers to and from text with the standard conversions, which know only ".", and swaps
 * that character for the current separator on the way out or in. The separator is one atomic
 * character shared by formatting, parsing and repair, so a change takes effect at their next call.
 * Parsing and field cutting share the same trimming.
 */
#include "render/NumberText.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
std::atomic<char> Separator{'.'};

bool IsBlankOrControl(char C) {
  // The cast keeps bytes of 128 and up, negative where char is signed, from counting as blanks.
  return static_cast<unsigned char>(C) <= 32;
}
}  // namespace

char DecimalSeparator() {
  return Separator.load(std::memory_order_relaxed);
}
void SetDecimalSeparator(char NewSeparator) {
  Separator.store(NewSeparator, std::memory_order_relaxed);
}

int64_t IntPart(double X) {
  if (std::isnan(X)) return 0;
  // 2^63 is exact as a double; anything at or beyond it would overflow the conversion.
  constexpr double Limit = 9223372036854775808.0;
  if (X >= Limit) return std::numeric_limits<int64_t>::max();
  if (X <= -Limit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(X);
}

double RoundDecimals(double X, int Decimals) {
  // Powers of ten up to 1e22 are exact in a double, made by multiplying; their inverses are not, so the
  // scale divides.
  double Scale = 1;
  for (int i = 0; i < Decimals; ++i) Scale *= 10;
  // The half goes away from zero before the cut: 2.25 to one decimal gives 22.5 + 0.5 = 23, so
  // 2.3, and -2.25 gives -2.3.
  return X >= 0 ? std::trunc(X * Scale + 0.5) / Scale : std::trunc(X * Scale - 0.5) / Scale;
}

std::string FormatNum(double X) {
  // The largest double has 309 digits before the point, so sign, point and decimal fit.
  char Buffer[400];
  const auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof Buffer, X, std::chars_format::fixed, 1);
  std::string Text(Buffer, Error == std::errc() ? End : Buffer);
  std::replace(Text.begin(), Text.end(), '.', DecimalSeparator());
  return Text;
}

std::string FixDecimalSep(std::string S) {
  const char Current = DecimalSeparator();
  if (Current != '.')
    std::replace(S.begin(), S.end(), '.', Current);
  else
    std::replace(S.begin(), S.end(), ',', '.');
  return S;
}

std::string TrimBlanks(std::string_view S) {
  size_t Begin = 0, End = S.size();
  while (Begin < End && IsBlankOrControl(S[Begin])) ++Begin;
  while (End > Begin && IsBlankOrControl(S[End - 1])) --End;
  return std::string(S.substr(Begin, End - Begin));
}

std::optional<double> ParseNum(std::string_view S) {
  std::string Text = TrimBlanks(S);
  std::replace(Text.begin(), Text.end(), DecimalSeparator(), '.');
  const char* First = Text.data();
  const char* Last = First + Text.size();
  if (First != Last && *First == '+') ++First;  // from_chars takes no plus sign
  double Value = 0;
  const auto [End, Error] = std::from_chars(First, Last, Value, std::chars_format::general);
  // End short of Last means text after the number, as in "1.5x".
  if (Error != std::errc() || End != Last || First == Last || !std::isfinite(Value)) return std::nullopt;
  return Value;
}

std::string NextField(std::string& Line) {
  const size_t P = Line.find(';');
  if (P == std::string::npos) {
    std::string Field = std::move(Line);
    Line.clear();
    return Field;
  }
  std::string Field = TrimBlanks(std::string_view(Line).substr(0, P));
  // The ";" goes too: "a ;b" returns "a" and leaves "b".
  Line.erase(0, P + 1);
  return Field;
}
