/*
 * Checks how the kernel's axis codes of a device are turned into SDL axis numbers for each role,
 * and how a raw axis value becomes a throttle or rudder reading. Devices are described by tables,
 * so no hardware is needed. The last test covers devices whose codes cannot be read, where roles
 * go by SDL's order alone.
 */
#include "platform/JoystickAxes.h"

#include <gtest/gtest.h>
#include <linux/input.h>

#include <algorithm>

namespace {

// In Roles, -1 means that the device has no such axis, and the two trigger flags are false unless
// given.
struct ShapeCase {
  const char* Stick;
  TDeviceCodes Device;      // the kernel's axis codes of the device, and whether it has gamepad buttons
  std::vector<int> Rested;  // SDL's numbers of the axes that rested at their minimum when it was opened
  TAxisRoles Roles;
};

// SDL's numbers follow the ascending kernel codes with hats left out, whatever order the device
// lists them in: ABS_X, ABS_Y, ABS_RZ and ABS_THROTTLE are 0, 1, 2 and 3. An axis is a trigger
// only if three things hold: the device has gamepad buttons, the code is ABS_Z or ABS_RZ, and the
// axis rested at its minimum. The last four cases each decide on one of these.
const ShapeCase kShapes[] = {
    {"lever only", {{ABS_X, ABS_Y}}, {}, {0, 1, -1, -1}},
    {"lever and throttle on Z", {{ABS_X, ABS_Y, ABS_Z}}, {}, {0, 1, 2, -1}},
    {"twist grip and throttle slider", {{ABS_X, ABS_Y, ABS_RZ, ABS_THROTTLE}}, {}, {0, 1, 3, 2}},
    {"six axes", {{ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ}}, {}, {0, 1, 2, 5}},
    {"stick and rudder pedals", {{ABS_X, ABS_Y, ABS_THROTTLE, ABS_RUDDER}}, {}, {0, 1, 2, 3}},
    {"hat codes are not axes", {{ABS_X, ABS_Y, ABS_HAT0X, ABS_HAT0Y, ABS_THROTTLE}}, {}, {0, 1, 2, -1}},
    {"codes in any order", {{ABS_THROTTLE, ABS_Y, ABS_X}}, {}, {0, 1, 2, -1}},
    {"rudder among other axes", {{ABS_X, ABS_Y, ABS_RUDDER, ABS_WHEEL, ABS_MISC}}, {}, {0, 1, -1, 2}},
    {"no lever", {{ABS_THROTTLE}}, {}, {-1, -1, 0, -1}},
    {"unmapped gamepad: triggers on Z and RZ at rest",
     {{ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ}, true},
     {2, 5},
     {0, 1, 2, 5, true, true}},
    {"unmapped gamepad whose Z and RZ rest centred",
     {{ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ}, true},
     {},
     {0, 1, 2, 5}},
    {"a stick's throttle pushed forward when plugged in", {{ABS_X, ABS_Y, ABS_Z}}, {2}, {0, 1, 2, -1}},
    {"a gamepad's throttle and rudder axes are never triggers",
     {{ABS_X, ABS_Y, ABS_THROTTLE, ABS_RUDDER}, true},
     {2, 3},
     {0, 1, 2, 3}},
};

TEST(JoystickAxes, EachPartFromItsKernelCode) {
  for (const ShapeCase& Case : kShapes) {
    // Answers for the device whether an axis rested at its minimum; it is asked by SDL's number,
    // not by the kernel's code.
    const TAxisRoles Roles = AxisRolesFromCodes(Case.Device, [&](int Axis) {
      return std::find(Case.Rested.begin(), Case.Rested.end(), Axis) != Case.Rested.end();
    });
    EXPECT_EQ(Roles.X, Case.Roles.X) << Case.Stick;
    EXPECT_EQ(Roles.Y, Case.Roles.Y) << Case.Stick;
    EXPECT_EQ(Roles.Z, Case.Roles.Z) << Case.Stick;
    EXPECT_EQ(Roles.R, Case.Roles.R) << Case.Stick;
    EXPECT_EQ(Roles.ZIsTrigger, Case.Roles.ZIsTrigger) << Case.Stick;
    EXPECT_EQ(Roles.RIsTrigger, Case.Roles.RIsTrigger) << Case.Stick;
  }
}

// A trigger at rest is the throttle back (no thrust) and the rudder centred; other axes read straight.
TEST(JoystickAxes, TriggersReadFromTheirRest) {
  struct ReadingCase {
    int16_t Raw;
    bool Trigger;
    uint32_t Throttle, Rudder;
  };
  // Read straight, a value is moved up by 32768, so 0 gives 32768. A trigger's throttle runs
  // backwards, 65535 - 32768 = 32767 for a raw 0. Its rudder uses only the upper half, 32768 +
  // 32768 / 2 = 49152.
  const ReadingCase kReadings[] = {{-32768, false, 0, 0},    {32767, false, 65535, 65535},
                                   {0, false, 32768, 32768}, {-32768, true, 65535, 32768},
                                   {32767, true, 0, 65535},  {0, true, 32767, 49152}};
  for (const ReadingCase& Case : kReadings) {
    EXPECT_EQ(ThrottleReading(Case.Raw, Case.Trigger), Case.Throttle) << Case.Raw << " " << Case.Trigger;
    EXPECT_EQ(RudderReading(Case.Raw, Case.Trigger), Case.Rudder) << Case.Raw << " " << Case.Trigger;
  }
}

TEST(JoystickAxes, UnreadableDevicesKeepSdlsOrder) {
  const TAxisRoles Three = AxisRolesInOrder(3);
  EXPECT_EQ(Three.Z, 2);
  EXPECT_EQ(Three.R, -1);
  EXPECT_EQ(AxisRolesInOrder(6).R, 3);
  // No path, a file that opens but is no input device, and a name that does not exist. The message
  // replaces the null path, which must not be streamed as text.
  for (const char* Path : {static_cast<const char*>(nullptr), "/dev/null", "/dev/input/event-none"})
    EXPECT_FALSE(ReadDeviceCodes(Path)) << (Path ? Path : "no path");
}

}  // namespace
