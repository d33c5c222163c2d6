/*
 * Turns a Qt key event into a virtual-key code, trying the letter, digit and function-key ranges
 * first, then single keys, then the physical key's scan code.
 */
#include "app/VirtualKeys.h"

#include <QKeyEvent>

#include "platform/X11KeyCodes.h"

uint16_t VirtualKeyOf(const QKeyEvent& Event) {
  const int Key = Event.key();
  if (Key >= Qt::Key_A && Key <= Qt::Key_Z) return uint16_t(Key);  // same codes as the virtual keys
  if (Key >= Qt::Key_0 && Key <= Qt::Key_9) return uint16_t(Key);
  // Qt numbers F1 to F24 consecutively, so Key_F3 gives 112 + 2 = 114.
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
      return uint16_t(LatinOfX11KeyCode(Event.nativeScanCode()));
  }
}
