// The keys and modifier states the steering and the key commands speak of: virtual-key codes (letters and
// digits are their upper-case ASCII codes) and the shift state of an input event.
#pragma once

#include <cstdint>

namespace VK {
inline constexpr uint16_t Return = 13, Space = 32, Home = 36;
inline constexpr uint16_t Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
inline constexpr uint16_t F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119,
                          F9 = 120, F11 = 122;
}  // namespace VK

// The modifier keys and mouse buttons held during an input event.
enum TShiftFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = uint8_t;
