// Numbers as text, independent of the C locale: the decimal separator is the program's own setting.
// Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The separator FormatNum writes and FixDecimalSep reads towards. The program sets "." at start.
char DecimalSeparator();
void SetDecimalSeparator(char Separator);

// X truncated towards zero; NaN gives 0 and values beyond the 64-bit range are clamped to it.
int64_t IntPart(double X);

// X rounded to that many decimal places, halves away from zero.
double RoundDecimals(double X, int Decimals);

// X rounded to one decimal, pattern "0.0": 349 gives "349.0", -9.84 gives "-9.8".
std::string FormatNum(double X);

// Makes a number text readable with the current separator: with "." every "," becomes ".";
// with another separator every "." becomes that separator.
std::string FixDecimalSep(std::string S);

// S without the blanks and control characters around it.
std::string TrimBlanks(std::string_view S);

// Reads a whole decimal number written with the current separator, blanks around it ignored; nothing on
// any other text, on a number beyond the range of a double, and on "nan" and "inf".
std::optional<double> ParseNum(std::string_view S);

// Cuts the first ";"-separated field off Line and returns it trimmed of blanks and control characters.
// Without a ";" the whole line is returned untrimmed and Line becomes empty.
std::string NextField(std::string& Line);
