#include "platform/Cp1252.h"

#include "platform/Utf8.h"

namespace {
// 0x80..0x9F; the rest of the code page matches Unicode's first 256 code points.
constexpr char32_t HighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char FromCodePoint(char32_t C) {
  const int Byte = Cp1252ByteOf(C);
  return Byte < 0 || (Byte >= 0x80 && Byte < 0xA0 && HighControls[Byte - 0x80] == 0) ? '?' : char(Byte);
}
}  // namespace

int Cp1252ByteOf(char32_t C) {
  if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) return int(C);
  for (int i = 0; i < 32; ++i)
    if (HighControls[i] == C) return 0x80 + i;
  // The five unassigned bytes stand for the control characters of the same number, so they survive
  // a round trip through Unicode.
  if (C >= 0x80 && C < 0xA0 && HighControls[C - 0x80] == 0) return int(C);
  return -1;
}

char32_t Cp1252ToUnicode(unsigned char Byte) {
  return Byte >= 0x80 && Byte < 0xA0 ? HighControls[Byte - 0x80] : char32_t(Byte);
}

std::string ToCp1252(std::string_view Utf8) {
  std::string Out;
  Out.reserve(Utf8.size());
  for (size_t I = 0; I < Utf8.size();) {
    const std::optional<char32_t> C = NextUtf8(Utf8, I);
    if (!C) ++I;  // each byte of a damaged sequence becomes one "?"
    Out.push_back(C ? FromCodePoint(*C) : '?');
  }
  return Out;
}
