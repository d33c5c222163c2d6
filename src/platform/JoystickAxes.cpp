#include "platform/JoystickAxes.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

TAxisRoles AxisRolesFromCodes(const std::vector<uint16_t>& Codes) {
  // SDL's numbering: the codes below ABS_MAX in order, the hats' eight codes left out.
  std::vector<uint16_t> Axes;
  for (const uint16_t Code : Codes)
    if (Code < ABS_MAX && (Code < ABS_HAT0X || Code > ABS_HAT3Y)) Axes.push_back(Code);
  std::sort(Axes.begin(), Axes.end());
  Axes.erase(std::unique(Axes.begin(), Axes.end()), Axes.end());
  const auto Number = [&](uint16_t Code) {
    const auto Found = std::find(Axes.begin(), Axes.end(), Code);
    return Found == Axes.end() ? -1 : int(Found - Axes.begin());
  };
  TAxisRoles Roles;
  Roles.X = Number(ABS_X);
  Roles.Y = Number(ABS_Y);
  Roles.Z = Number(ABS_THROTTLE) >= 0 ? Number(ABS_THROTTLE) : Number(ABS_Z);
  Roles.R = Number(ABS_RUDDER) >= 0 ? Number(ABS_RUDDER) : Number(ABS_RZ);
  return Roles;
}

TAxisRoles AxisRolesInOrder(int AxisCount) {
  TAxisRoles Roles;
  int* Parts[] = {&Roles.X, &Roles.Y, &Roles.Z, &Roles.R};
  for (int i = 0; i < 4 && i < AxisCount; ++i) *Parts[i] = i;
  return Roles;
}

std::optional<std::vector<uint16_t>> ReadAxisCodes(const char* DevicePath) {
  if (!DevicePath || std::strncmp(DevicePath, "/dev/input/event", 16) != 0) return std::nullopt;
  const int Fd = ::open(DevicePath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) return std::nullopt;
  unsigned char Bits[(ABS_CNT + 7) / 8] = {};
  const int Read = ::ioctl(Fd, EVIOCGBIT(EV_ABS, sizeof Bits), Bits);
  ::close(Fd);
  if (Read < 0) return std::nullopt;
  std::vector<uint16_t> Codes;
  for (int Code = 0; Code < ABS_CNT && Code / 8 < Read; ++Code)
    if (Bits[Code / 8] & (1u << (Code % 8))) Codes.push_back(uint16_t(Code));
  return Codes;
}
