// Joystick 1, read into records shaped like the ones the steering expects (see JoystickRecords.h).
// Window thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/JoystickRecords.h"

inline constexpr uint32_t JOYCAPS_HASZ = 0x01, JOYCAPS_HASR = 0x02, JOYCAPS_POV4DIR = 0x20;
inline constexpr uint32_t JOY_RETURNALL = 0xFF;
inline constexpr uint32_t JOY_POVCENTERED = 0xFFFF;

// How many joysticks are plugged in; a captured joystick that has been pulled out is let go, so that
// JoySetCapture can take the next one.
uint32_t JoyGetNumDevs();
// The capabilities of joystick 1: axis ranges 0..65535 and the flags of the axes and hat it has.
bool JoyGetDevCaps(TJoyCaps& Caps);
// Opens joystick 1 for reading. A device known as a game controller is read through its mapping: left
// stick X and Y, right trigger as throttle (released reads as the top of the Z range), right stick X as
// rudder, D-pad as hat, A B X Y as buttons 1 to 4. A plain joystick's axes are taken by their part (see
// JoystickAxes.h): the flags HASZ and HASR are set only for a device with a throttle and a rudder.
bool JoySetCapture();
// The present position of joystick 1; false once it has gone (unplugged) or was never opened.
bool JoyGetPosEx(TJoyInfoEx& Info);
void JoyReleaseCapture();

// Tests: when set and answering true, opening a device fails, as for a device listed but not readable.
extern std::function<bool()> JoystickOpenRefusedForTests;
