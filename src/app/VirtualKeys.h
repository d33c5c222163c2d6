// Qt's key events as the virtual-key codes the steering and the key commands use. The one place
// where the two meet.
#pragma once

#include <cstdint>

#include "camera/InputCodes.h"

class QKeyEvent;

// The virtual-key code of the key, or 0 for a key the program has no use for. Letters give their
// upper-case code whatever modifier is held and whatever the layout (a non-Latin letter gives the letter of
// its physical key on a US layout); a shifted digit gives the digit.
uint16_t VirtualKeyOf(const QKeyEvent& Event);
