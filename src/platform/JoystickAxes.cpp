/*
 * Maps the kernel's axis codes to SDL axis numbers for the four parts and scales raw readings to
 * 0..65535. ReadDeviceCodes collects the codes from the event device, and AxisRolesFromCodes finds
 * each part by its place among them. The trigger flags set there are what ThrottleReading and
 * RudderReading take to choose their scale.
 */
#include "platform/JoystickAxes.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

TAxisRoles AxisRolesFromCodes(const TDeviceCodes& Device,
                              const std::function<bool(int Axis)>& RestedAtMinimum) {
  // SDL's numbering: the codes below ABS_MAX in order, the hats' eight codes left out.
  std::vector<uint16_t> Axes;
  for (const uint16_t Code : Device.Axes)
    if (Code < ABS_MAX && (Code < ABS_HAT0X || Code > ABS_HAT3Y)) Axes.push_back(Code);
  std::sort(Axes.begin(), Axes.end());
  Axes.erase(std::unique(Axes.begin(), Axes.end()), Axes.end());
  // An axis number is the code's place in the sorted list: with X, Y, RZ and THROTTLE present, RZ
  // is 2 and THROTTLE is 3.
  const auto Number = [&](uint16_t Code) {
    const auto Found = std::find(Axes.begin(), Axes.end(), Code);
    return Found == Axes.end() ? -1 : int(Found - Axes.begin());
  };
  const auto IsTrigger = [&](int Axis, uint16_t TriggerCode) {
    // A part taken from THROTTLE or RUDDER has another number than Z or RZ, so it is never a
    // trigger.
    return Device.GamepadButtons && Axis >= 0 && Axis == Number(TriggerCode) && RestedAtMinimum &&
           RestedAtMinimum(Axis);
  };
  TAxisRoles Roles;
  Roles.X = Number(ABS_X);
  Roles.Y = Number(ABS_Y);
  Roles.Z = Number(ABS_THROTTLE) >= 0 ? Number(ABS_THROTTLE) : Number(ABS_Z);
  Roles.R = Number(ABS_RUDDER) >= 0 ? Number(ABS_RUDDER) : Number(ABS_RZ);
  Roles.ZIsTrigger = IsTrigger(Roles.Z, ABS_Z);
  Roles.RIsTrigger = IsTrigger(Roles.R, ABS_RZ);
  return Roles;
}

TAxisRoles AxisRolesInOrder(int AxisCount) {
  TAxisRoles Roles;
  int* Parts[] = {&Roles.X, &Roles.Y, &Roles.Z, &Roles.R};
  for (int i = 0; i < 4 && i < AxisCount; ++i) *Parts[i] = i;
  return Roles;
}

uint32_t ThrottleReading(int16_t Raw, bool Trigger) {
  const uint32_t Straight = uint32_t(int32_t(Raw) + 32768);
  // A trigger at rest, -32768, gives 65535; fully pressed, 32767, it gives 0.
  return Trigger ? 65535 - Straight : Straight;
}

uint32_t RudderReading(int16_t Raw, bool Trigger) {
  const uint32_t Straight = uint32_t(int32_t(Raw) + 32768);
  // Halving keeps a trigger in the upper half: -32768 gives 32768, the centre, and 32767 gives
  // 65535.
  return Trigger ? 32768 + Straight / 2 : Straight;
}

std::optional<TDeviceCodes> ReadDeviceCodes(const char* DevicePath) {
  if (!DevicePath || std::strncmp(DevicePath, "/dev/input/event", 16) != 0) return std::nullopt;
  const int Fd = ::open(DevicePath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) return std::nullopt;
  unsigned char Bits[(ABS_CNT + 7) / 8] = {};
  unsigned char Keys[(KEY_CNT + 7) / 8] = {};
  const int Read = ::ioctl(Fd, EVIOCGBIT(EV_ABS, sizeof Bits), Bits);
  const int KeysRead = ::ioctl(Fd, EVIOCGBIT(EV_KEY, sizeof Keys), Keys);
  ::close(Fd);
  if (Read < 0) return std::nullopt;
  TDeviceCodes Device;
  // The ioctl returns the number of bytes it filled, so codes beyond them are not looked at.
  for (int Code = 0; Code < ABS_CNT && Code / 8 < Read; ++Code)
    if (Bits[Code / 8] & (1u << (Code % 8))) Device.Axes.push_back(uint16_t(Code));
  // A failed key query is negative and reads as no gamepad buttons; the axes are still returned.
  Device.GamepadButtons = BTN_GAMEPAD / 8 < KeysRead && (Keys[BTN_GAMEPAD / 8] & (1u << (BTN_GAMEPAD % 8)));
  return Device;
}
