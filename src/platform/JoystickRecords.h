// Joystick records shaped like the ones the steering reads: axis ranges 0..65535, capability flags,
// positions, button bits and a hat in hundredths of a degree (0xFFFF when centred).
#pragma once

#include <cstdint>

struct TJoyCaps {
  uint32_t wXmin = 0, wXmax = 0, wYmin = 0, wYmax = 0, wZmin = 0, wZmax = 0, wRmin = 0, wRmax = 0;
  uint32_t wCaps = 0;
};

struct TJoyInfoEx {
  uint32_t dwSize = 0, dwFlags = 0;  // set as the record asks; nothing reads them
  uint32_t dwXpos = 0, dwYpos = 0, dwZpos = 0, dwRpos = 0;
  uint32_t dwButtons = 0;
  uint32_t dwPOV = 0xFFFF;
};
