// Which of a plain joystick's axes plays which part. SDL numbers a device's axes in the order of the
// kernel's axis codes and leaves the hats' codes out; the steering wants the lever's X and Y, a throttle
// as Z and a rudder as R, whatever else the device has in between. Any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// SDL's axis number for each part, -1 where the device has no such axis. A part read from a trigger (see
// AxisRolesFromCodes) reads as the part at rest while the trigger rests.
struct TAxisRoles {
  int X = -1, Y = -1, Z = -1, R = -1;
  bool ZIsTrigger = false, RIsTrigger = false;
};

// What the kernel tells of an event device: its axis codes (ABS_X, ABS_THROTTLE, ..., in any order) and
// whether it has a gamepad's buttons (BTN_GAMEPAD).
struct TDeviceCodes {
  std::vector<uint16_t> Axes;
  bool GamepadButtons = false;
};

// The parts from the device's codes: X and Y from X and Y; Z from THROTTLE, else Z; R from RUDDER, else
// RZ. A gamepad that SDL has no mapping for has its triggers on Z and RZ, resting at their minimum: with
// a gamepad's buttons, a Z or RZ part whose axis RestedAtMinimum (by SDL's axis number) when the device
// was opened is a trigger, not a throttle at full thrust or a rudder turned all the way.
TAxisRoles AxisRolesFromCodes(const TDeviceCodes& Device,
                              const std::function<bool(int Axis)>& RestedAtMinimum);

// The parts in SDL's order, for a device whose codes cannot be read: axes 0 to 3.
TAxisRoles AxisRolesInOrder(int AxisCount);

// An axis reading (SDL's -32768..32767) on the 0..65535 scale of the throttle and of the rudder. A
// trigger at rest reads as the throttle back (65535, no thrust) and as the rudder centred; pressed, it
// moves the throttle forward to 0 and the rudder to one side.
uint32_t ThrottleReading(int16_t Raw, bool Trigger);
uint32_t RudderReading(int16_t Raw, bool Trigger);

// The codes of an event device (/dev/input/eventN); nothing when it cannot be opened or asked.
std::optional<TDeviceCodes> ReadDeviceCodes(const char* DevicePath);
