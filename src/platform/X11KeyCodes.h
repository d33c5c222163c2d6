// The physical keys of an X11 keyboard (evdev keycodes + 8). Any thread.
#pragma once

#include <cstdint>

// The character the key of the digit row or of the three letter rows gives on a US layout (upper-case
// letters, digits), or 0 for any other key. A shifted digit arrives as its symbol, and a letter on a
// Cyrillic or Greek layout as a letter of that script; the physical key still tells which was meant.
char LatinOfX11KeyCode(uint32_t KeyCode);
