/*
 * Feeds key, mouse and wheel events to a camera and checks the heading, tilt and vertical velocity
 * they produce. gtest builds a new fixture for every test, so each begins from the start poses,
 * with heading 0 and tilt -3. Mouse steering needs a press before its moves, and each move is
 * measured from the stored mouse position, which normally follows the pointer.
 */
#include <gtest/gtest.h>

#include "camera/StartPoses.h"
#include "camera/cCamera.h"

namespace {

using VK::Left, VK::Up, VK::Right, VK::Down;

class CameraSteering : public ::testing::Test {
 protected:
  void SetUp() override { SetUpStartPoses(Cam); }
  // A drag with the given buttons from (X0, Y0) through the points given.
  void Drag(TShiftState Buttons, int X0, int Y0, std::initializer_list<std::pair<int, int>> Path) {
    // The button stays pressed when this returns, so a test can go on with further moves or must
    // call MouseUp itself.
    Cam.MouseDown(X0, Y0, Buttons);
    for (const auto& [X, Y] : Path) Cam.MouseMove(X, Y, Buttons);
  }
  cCamera Cam;
};

TEST_F(CameraSteering, ArrowKeysSetAndClearTheirFlags) {
  const std::pair<uint16_t, bool TCtrl::*> kKeys[] = {
      {Left, &TCtrl::KeyLf}, {Up, &TCtrl::KeyUp}, {Right, &TCtrl::KeyRg}, {Down, &TCtrl::KeyDw}};
  for (const auto& [Key, Flag] : kKeys) {
    Cam.KeyDown(Key, ssShift | ssCtrl);
    EXPECT_TRUE(Cam.Ctrl.*Flag) << Key;
    Cam.KeyDown(Key, 0);  // auto-repeat only sets it again
    Cam.KeyUp(Key, 0);
    EXPECT_FALSE(Cam.Ctrl.*Flag) << Key;
  }
  Cam.KeyDown('A', 0);
  EXPECT_FALSE(Cam.Ctrl.KeyUp || Cam.Ctrl.KeyDw || Cam.Ctrl.KeyLf || Cam.Ctrl.KeyRg);
}

TEST_F(CameraSteering, KeyPressedAndReleasedWithinAFrameChangesNothing) {
  Cam.KeyDown(Up, 0);
  Cam.KeyUp(Up, 0);
  Cam.Update();
  EXPECT_EQ(Cam.VelFw, 0);
}

TEST_F(CameraSteering, LeftDragTurnsTenPixelsPerDegree) {
  struct TurnCase {
    double AngH;
    int DX;
    double After;
  };
  // 25 pixels are 2.5 degrees, and the heading wraps: 359 + 2.5 gives 1.5, and 1 - 2.5 gives
  // 358.5.
  const TurnCase kCases[] = {{0, 25, 2.5}, {359, 25, 1.5}, {10, -25, 7.5}, {1, -25, 358.5}};
  for (const TurnCase& C : kCases) {
    Cam.AngH = C.AngH;
    Drag(ssLeft, 100, 100, {{100 + C.DX, 100}});
    EXPECT_DOUBLE_EQ(Cam.AngH, C.After) << C.AngH << " by " << C.DX;
    EXPECT_EQ(Cam.Ctrl.MouX, 100 + C.DX);
    Cam.MouseUp(0);
  }
}

TEST_F(CameraSteering, TiltStopsAtItsLimitUntilTheMouseComesBack) {
  Cam.AngV = -88;
  // 30 pixels down would tilt by 3 degrees to -91, so the limit of -89 holds.
  Drag(ssLeft, 0, 200, {{0, 230}});
  EXPECT_EQ(Cam.AngV, -89);
  EXPECT_EQ(Cam.Ctrl.MouY, 200) << "the row where the drag started is kept";
  Cam.MouseMove(0, 220, ssLeft);  // up by 10 from the lowest point: still past the kept row
  EXPECT_EQ(Cam.AngV, -89);
  // Only the 10 pixels above row 200 count, so the tilt rises 1 degree from -89.
  Cam.MouseMove(0, 190, ssLeft);  // 40 up from the lowest point: 10 above the kept row
  EXPECT_DOUBLE_EQ(Cam.AngV, -88);

  Cam.AngV = 88.5;
  Drag(ssLeft, 0, 200, {{0, 150}});
  EXPECT_EQ(Cam.AngV, 89);
  EXPECT_EQ(Cam.Ctrl.MouY, 200);
}

TEST_F(CameraSteering, RightDragChangesTheVerticalVelocity) {
  Drag(ssRight, 0, 300, {{0, 250}});
  EXPECT_EQ(Cam.VelVt, 50);
  // Moving back down 20 pixels takes 20 off the velocity of 50.
  Cam.MouseMove(0, 270, ssRight);
  EXPECT_EQ(Cam.VelVt, 30);
  EXPECT_EQ(Cam.AngV, -3) << "the right button does not tilt";

  Cam.VelVt = 0;
  Drag(ssLeft | ssRight, 0, 300, {{10, 290}});  // both buttons: both steps
  EXPECT_EQ(Cam.VelVt, 10);
  EXPECT_DOUBLE_EQ(Cam.AngH, 1);
}

TEST_F(CameraSteering, MovesWithoutAPressOrWithTheMiddleButtonDoNothing) {
  Cam.MouseMove(50, 50, ssLeft);
  EXPECT_EQ(Cam.AngH, 0);
  Drag(ssMiddle, 0, 0, {{100, 100}});
  EXPECT_TRUE(Cam.Ctrl.TrackMouse);
  EXPECT_EQ(Cam.AngH, 0);
  EXPECT_EQ(Cam.AngV, -3);
  EXPECT_EQ(Cam.VelVt, 0);
  Cam.MouseUp(0);
  EXPECT_FALSE(Cam.Ctrl.TrackMouse);
}

TEST_F(CameraSteering, WheelCountsOnlyTheSign) {
  const std::pair<int, int> kCases[] = {{15, 30}, {-30, -30}, {0, 0}, {1, 30}};
  for (const auto& [Delta, VelVt] : kCases) {
    // The wheel adds to the velocity, so each case starts from zero.
    Cam.VelVt = 0;
    Cam.MouseWheel(Delta);
    EXPECT_EQ(Cam.VelVt, VelVt) << Delta;
  }
}

TEST_F(CameraSteering, WheelDownAtTheFloorStaysOnTheFloor) {
  Cam.Src.Z = 50;
  Cam.MouseWheel(-15);
  // Exactly at the floor the wheel's -30 stands until Update holds the height and zeroes it.
  EXPECT_EQ(Cam.VelVt, -30);
  Cam.Update();
  EXPECT_EQ(Cam.Src.Z, 50);
  EXPECT_EQ(Cam.VelVt, 0);

  Cam.Src.Z = 990;  // already above the ceiling: the wheel applies the limit at once
  Cam.MouseWheel(15);
  EXPECT_EQ(Cam.Src.Z, 975);
  EXPECT_EQ(Cam.VelVt, 0);
}

}  // namespace
