/*
 * Finds a key's US-layout character by its position in one of four runs of consecutive keycodes.
 */
#include "platform/X11KeyCodes.h"

char LatinOfX11KeyCode(uint32_t KeyCode) {
  static constexpr char DigitRow[] = "1234567890";  // keycodes 10..19
  static constexpr char UpperRow[] = "QWERTYUIOP";  // 24..33
  static constexpr char HomeRow[] = "ASDFGHJKL";    // 38..46
  static constexpr char LowerRow[] = "ZXCVBNM";     // 52..58
  struct Row {
    uint32_t First;
    const char* Keys;
    uint32_t Count;
  };
  static constexpr Row Rows[] = {{10, DigitRow, 10}, {24, UpperRow, 10}, {38, HomeRow, 9}, {52, LowerRow, 7}};
  // Keycode 46 is HomeRow[8], 'L'; 47 is past 38 + 9 and in no other run, so it gives 0.
  for (const Row& R : Rows)
    if (KeyCode >= R.First && KeyCode < R.First + R.Count) return R.Keys[KeyCode - R.First];
  return 0;
}
