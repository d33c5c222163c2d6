// Qt's key events as the virtual-key codes the steering and the key commands use. The one place
// where the two meet.
#pragma once

#include <cstdint>

class QKeyEvent;

namespace VK {
inline constexpr uint16_t Return = 13, Space = 32, Home = 36;
inline constexpr uint16_t Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
inline constexpr uint16_t F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119;
}  // namespace VK

// The virtual-key code of the key, or 0 for a key the program has no use for. Letters give their
// upper-case code whatever modifier is held and whatever the layout (a non-Latin letter gives the letter of
// its physical key on a US layout); a shifted digit gives the digit.
uint16_t VirtualKeyOf(const QKeyEvent& Event);
