#include "app/VirtualKeys.h"

#include <QKeyEvent>

namespace {
// The character each physical key of the letter and digit rows gives on a US layout, by X11 keycode
// (evdev + 8). A shifted digit arrives as its symbol, and a letter on a Cyrillic or Greek layout as a
// letter of that script; the physical key still tells which command was meant.
char LatinOfScanCode(quint32 ScanCode) {
  static constexpr char DigitRow[] = "1234567890";  // keycodes 10..19
  static constexpr char UpperRow[] = "QWERTYUIOP";  // 24..33
  static constexpr char HomeRow[] = "ASDFGHJKL";    // 38..46
  static constexpr char LowerRow[] = "ZXCVBNM";     // 52..58
  struct Row {
    quint32 First;
    const char* Keys;
    quint32 Count;
  };
  static constexpr Row Rows[] = {{10, DigitRow, 10}, {24, UpperRow, 10}, {38, HomeRow, 9}, {52, LowerRow, 7}};
  for (const Row& R : Rows)
    if (ScanCode >= R.First && ScanCode < R.First + R.Count) return R.Keys[ScanCode - R.First];
  return 0;
}
}  // namespace

uint16_t VirtualKeyOf(const QKeyEvent& Event) {
  const int Key = Event.key();
  if (Key >= Qt::Key_A && Key <= Qt::Key_Z) return uint16_t(Key);  // same codes as the virtual keys
  if (Key >= Qt::Key_0 && Key <= Qt::Key_9) return uint16_t(Key);
  if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24) return uint16_t(VK::F1 + (Key - Qt::Key_F1));
  switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK::Return;
    case Qt::Key_Space:
      return VK::Space;
    case Qt::Key_Home:
      return VK::Home;
    case Qt::Key_Left:
      return VK::Left;
    case Qt::Key_Up:
      return VK::Up;
    case Qt::Key_Right:
      return VK::Right;
    case Qt::Key_Down:
      return VK::Down;
    default:
      return uint16_t(LatinOfScanCode(Event.nativeScanCode()));
  }
}
