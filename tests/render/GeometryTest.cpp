/*
 * Checks the angle, heading, elevation and distance helpers on hand-picked inputs, with exact
 * comparison where rounding itself is under test and a tolerance elsewhere. The wrap and heading
 * tests loop over tables, and a failing row prints its inputs.
 */
#include "render/Geometry.h"

#include <gtest/gtest.h>

namespace {

struct WrapCase {
  double In, Out;
};
// The ends of the circle are not symmetric: 360 becomes 0, but -360 and -720 become 360, so a
// result can equal 360 itself.
const WrapCase kWrap[] = {{370, 10},   {360, 0},    {725.5, 5.5}, {-10, 350},  {-370, 350}, {-359.5, 0.5},
                          {-360, 360}, {-720, 360}, {1e-14, 0},   {-1e-14, 0}, {0, 0},      {359.9, 359.9}};

TEST(WrapAngle, BringsAnglesIntoTheCircle) {
  for (const WrapCase& C : kWrap) EXPECT_DOUBLE_EQ(WrapAngle(C.In), C.Out) << "WrapAngle(" << C.In << ")";
}

TEST(WrapAngle, RoundsToThirteenDecimals) {
  // The excess 4e-14 is under half a step of 1e-13 and is dropped, while 6e-14 rounds up to one
  // whole step.
  EXPECT_EQ(WrapAngle(10.00000000000004), 10.0);
  EXPECT_EQ(WrapAngle(10.00000000000006), 10.0000000000001);
}

struct HeadingCase {
  double X2, Y2, Heading;
};
const HeadingCase kHeading[] = {{0, 10, 0},   {10, 0, 90},    {0, -10, 180},   {-10, 0, 270}, {0, 0, 0},
                                {10, 10, 45}, {10, -10, 135}, {-10, -10, 225}, {-10, 10, 315}};

TEST(HeadingTo, MeasuresFromNorthTowardsEast) {
  for (const HeadingCase& C : kHeading)
    EXPECT_NEAR(HeadingTo(0, 0, C.X2, C.Y2), C.Heading, 1e-12) << "to (" << C.X2 << ", " << C.Y2 << ")";
}

TEST(HeadingTo, KeepsTheDecimalConstantsPrecision) {
  // The conversion constant is not pi/180 in full, so due east is not exactly 90.
  EXPECT_EQ(HeadingTo(0, 0, 10, 0), 89.99999999999999);
  EXPECT_LT(HeadingTo(0, 0, -1e-9, 10), 360);
}

TEST(AnglesTo, GivesHeadingAndElevation) {
  double AngH = -1, AngV = -1;
  AnglesTo(AngH, AngV, 0, 0, 0, 0, 100, 100);
  EXPECT_NEAR(AngH, 0, 1e-12);
  EXPECT_NEAR(AngV, 45, 1e-12);
  AnglesTo(AngH, AngV, 0, 0, 0, 0, 0, 100);  // straight above: elevation 0, not 90
  EXPECT_EQ(AngH, 0);
  EXPECT_EQ(AngV, 0);
  // The target lies 100 south and 100 below the start, hence heading 180 and elevation -45.
  AnglesTo(AngH, AngV, 5, 5, 50, 5, -95, -50);
  EXPECT_NEAR(AngH, 180, 1e-12);
  EXPECT_NEAR(AngV, -45, 1e-12);
}

TEST(Distance, InTheFloorPlaneAndInSpace) {
  EXPECT_DOUBLE_EQ(Distance2D(1, 2, 4, 6), 5);
  EXPECT_DOUBLE_EQ(Distance3D(1, 2, 3, 3, 5, 9), 7);
  const TVertex V = MakeVertex(1, -2, 3.5);
  EXPECT_EQ(V.X, 1);
  EXPECT_EQ(V.Y, -2);
  EXPECT_EQ(V.Z, 3.5);
}

}  // namespace
