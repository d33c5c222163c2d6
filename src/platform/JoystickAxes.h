// Which of a plain joystick's axes plays which part. SDL numbers a device's axes in the order of the
// kernel's axis codes and leaves the hats' codes out; the steering wants the lever's X and Y, a throttle
// as Z and a rudder as R, whatever else the device has in between. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// SDL's axis number for each part, -1 where the device has no such axis.
struct TAxisRoles {
  int X = -1, Y = -1, Z = -1, R = -1;
};

// The parts from the kernel's axis codes of the device (ABS_X, ABS_THROTTLE, ..., in any order): X and Y
// from X and Y; Z from THROTTLE, else Z; R from RUDDER, else RZ.
TAxisRoles AxisRolesFromCodes(const std::vector<uint16_t>& Codes);

// The parts in SDL's order, for a device whose codes cannot be read: axes 0 to 3.
TAxisRoles AxisRolesInOrder(int AxisCount);

// The axis codes of an event device (/dev/input/eventN); nothing when it cannot be opened or asked.
std::optional<std::vector<uint16_t>> ReadAxisCodes(const char* DevicePath);
