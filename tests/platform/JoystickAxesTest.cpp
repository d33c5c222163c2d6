#include "platform/JoystickAxes.h"

#include <gtest/gtest.h>
#include <linux/input.h>

namespace {

struct ShapeCase {
  const char* Stick;
  std::vector<uint16_t> Codes;  // the kernel's axis codes of the device
  TAxisRoles Roles;
};

const ShapeCase kShapes[] = {
    {"lever only", {ABS_X, ABS_Y}, {0, 1, -1, -1}},
    {"lever and throttle on Z", {ABS_X, ABS_Y, ABS_Z}, {0, 1, 2, -1}},
    {"twist grip and throttle slider", {ABS_X, ABS_Y, ABS_RZ, ABS_THROTTLE}, {0, 1, 3, 2}},
    {"six axes", {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ}, {0, 1, 2, 5}},
    {"stick and rudder pedals", {ABS_X, ABS_Y, ABS_THROTTLE, ABS_RUDDER}, {0, 1, 2, 3}},
    {"hat codes are not axes", {ABS_X, ABS_Y, ABS_HAT0X, ABS_HAT0Y, ABS_THROTTLE}, {0, 1, 2, -1}},
    {"codes in any order", {ABS_THROTTLE, ABS_Y, ABS_X}, {0, 1, 2, -1}},
    {"rudder among other axes", {ABS_X, ABS_Y, ABS_RUDDER, ABS_WHEEL, ABS_MISC}, {0, 1, -1, 2}},
    {"no lever", {ABS_THROTTLE}, {-1, -1, 0, -1}},
};

TEST(JoystickAxes, EachPartFromItsKernelCode) {
  for (const ShapeCase& Case : kShapes) {
    const TAxisRoles Roles = AxisRolesFromCodes(Case.Codes);
    EXPECT_EQ(Roles.X, Case.Roles.X) << Case.Stick;
    EXPECT_EQ(Roles.Y, Case.Roles.Y) << Case.Stick;
    EXPECT_EQ(Roles.Z, Case.Roles.Z) << Case.Stick;
    EXPECT_EQ(Roles.R, Case.Roles.R) << Case.Stick;
  }
}

TEST(JoystickAxes, UnreadableDevicesKeepSdlsOrder) {
  const TAxisRoles Three = AxisRolesInOrder(3);
  EXPECT_EQ(Three.Z, 2);
  EXPECT_EQ(Three.R, -1);
  EXPECT_EQ(AxisRolesInOrder(6).R, 3);
  for (const char* Path : {static_cast<const char*>(nullptr), "/dev/null", "/dev/input/event-none"})
    EXPECT_FALSE(ReadAxisCodes(Path)) << (Path ? Path : "no path");
}

}  // namespace
