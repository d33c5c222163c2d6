/*
 * Checks how the camera's velocities become movement and how they build up and die away, and that
 * a second thread can read its pose whole. The tests start from the poses SetUpStartPoses gives,
 * then set angles, velocities or held controls directly and compare what Update makes of them.
 * Speeds and steps are counted per call of Update, not per second. The last test writes poses
 * through CalcUserDest on one thread and reads them through SharedPose on another.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "camera/StartPoses.h"
#include "camera/cCamera.h"
#include "render/Geometry.h"

namespace {

// A camera as the main window sets it up, without OpenGL.
class CameraMotion : public ::testing::Test {
 protected:
  void SetUp() override { SetUpStartPoses(Cam); }
  cCamera Cam;
};

TEST_F(CameraMotion, InitPlacesBothCameras) {
  // The user camera looks 3 degrees down from (0, -2000, 500) at a point 300 away: Y is -2000 +
  // 300 * cos 3° = -1700.41, Z is 500 - 300 * sin 3° = 484.30.
  EXPECT_NEAR(Cam.Dst.X, 0, 1e-4);
  EXPECT_NEAR(Cam.Dst.Y, -1700.4111, 1e-4);
  EXPECT_NEAR(Cam.Dst.Z, 484.2992, 1e-4);
  EXPECT_NEAR(Cam.FixedDst.X, 1288.6752, 1e-4);
  EXPECT_NEAR(Cam.FixedDst.Y, 1288.6752, 1e-4);
  EXPECT_NEAR(Cam.FixedDst.Z, 473.8533, 1e-4);
  EXPECT_NEAR(Cam.Mdl.Y, (Cam.Src.Y + Cam.Dst.Y) / 2, 1e-9);
  EXPECT_NEAR(std::hypot(Cam.Dir.X, Cam.Dir.Y, Cam.Dir.Z), 1, 1e-12);
  EXPECT_FALSE(Cam.FixedCam);
}

TEST_F(CameraMotion, HeldUpArrowReachesFullSpeedInTwentyFrames) {
  Cam.Ctrl.KeyUp = true;
  for (int Frame = 1; Frame <= 20; ++Frame) {
    Cam.Update();
    ASSERT_EQ(Cam.VelFw, 5 * Frame);
  }
  const double Y = Cam.Src.Y;
  Cam.Update();
  EXPECT_EQ(Cam.VelFw, 100);
  // A frame moves the camera by a tenth of the forward velocity, so 100 gives 10 units.
  EXPECT_NEAR(Cam.Src.Y - Y, 10, 1e-9);

  // Released, it stops in twenty frames.
  Cam.Ctrl.KeyUp = false;
  for (int Frame = 1; Frame <= 20; ++Frame) Cam.Update();
  EXPECT_EQ(Cam.VelFw, 0);
}

TEST_F(CameraMotion, BothAxesAtFullSpeedAreNoFasterThanOne) {
  Cam.VelFw = Cam.VelLt = 100;
  Cam.Ctrl.KeyUp = Cam.Ctrl.KeyRg = true;
  const TVertex Before = Cam.Src;
  Cam.Update();
  // Moving on both axes scales each by 0.707: 10 becomes 7.07, and the diagonal stays about 10
  // long.
  EXPECT_NEAR(Cam.Src.Y - Before.Y, 7.07, 1e-9);  // forward along heading 0
  EXPECT_NEAR(Cam.Src.X - Before.X, 7.07, 1e-9);  // to the right
}

TEST_F(CameraMotion, MovesAlongTheHeading) {
  Cam.AngH = 90;
  Cam.VelFw = 100;
  Cam.Ctrl.KeyUp = true;
  const TVertex Before = Cam.Src;
  Cam.Update();
  EXPECT_NEAR(Cam.Src.X - Before.X, 10, 1e-9);
  EXPECT_NEAR(Cam.Src.Y - Before.Y, 0, 1e-9);
}

TEST_F(CameraMotion, VerticalVelocityClimbsAndDampsOut) {
  Cam.VelVt = 30;
  // The frame moves first, by a twentieth of the velocity, and then damps it by 9: 30 rises 1.5
  // and leaves 21, 21 rises 1.05 and leaves 12. The last 3 still rises 0.15 before it is cut to 0,
  // 3.3 in all.
  const double kRise[] = {1.5, 1.05, 0.6, 0.15};
  const int kVel[] = {21, 12, 3, 0};
  double Z = Cam.Src.Z;
  for (int Frame = 0; Frame < 4; ++Frame) {
    Cam.Update();
    EXPECT_NEAR(Cam.Src.Z - Z, kRise[Frame], 1e-9) << "frame " << Frame;
    EXPECT_EQ(Cam.VelVt, kVel[Frame]);
    Z = Cam.Src.Z;
  }
  EXPECT_NEAR(Cam.Src.Z, 503.3, 1e-9);
}

TEST_F(CameraMotion, FloorAndCeilingStopTheCameraInTheSameFrame) {
  struct LimitCase {
    double Z;
    int VelVt;
    double ZAfter;
  };
  // The limits are 50 and 975. From 55, a velocity of -200 would move 10 down to 45, so the height
  // is set to 50 and the velocity cleared at once. With UseFloor off, below, the same move does
  // end at 45.
  const LimitCase kCases[] = {{55, -200, 50}, {970, 200, 975}, {50, -30, 50}};
  for (const LimitCase& C : kCases) {
    Cam.Src.Z = C.Z;
    Cam.VelVt = C.VelVt;
    Cam.Update();
    EXPECT_EQ(Cam.Src.Z, C.ZAfter);
    EXPECT_EQ(Cam.VelVt, 0);
  }
  Cam.UseFloor = false;
  Cam.Src.Z = 55;
  Cam.VelVt = -200;
  Cam.Update();
  EXPECT_EQ(Cam.Src.Z, 45);
}

TEST_F(CameraMotion, RoutePlaybackFreezesTheSteering) {
  Cam.RoutePlaying = true;
  Cam.Ctrl.KeyUp = Cam.Ctrl.KeyRg = true;
  Cam.VelFw = 40;
  Cam.VelLt = -20;
  Cam.VelVt = 30;
  // Velocities neither grow nor damp while the flag is set, even with keys held, so they are
  // unchanged when steering comes back.
  const TVertex Before = Cam.Src;
  Cam.Update();
  EXPECT_EQ(Cam.VelFw, 40);
  EXPECT_EQ(Cam.VelLt, -20);
  EXPECT_EQ(Cam.VelVt, 30);
  EXPECT_EQ(Cam.Src.Y, Before.Y);
  EXPECT_EQ(Cam.Src.Z, Before.Z);
}

TEST_F(CameraMotion, JoystickValuesHoldTheDamping) {
  struct DampCase {
    double JoyX, JoyY, JoyZ;
    int VelFw, VelLt, VelVt;  // after one frame from 50, 50, 50
  };
  const DampCase kCases[] = {
      {0, 0, 0, 45, 45, 41},     // nothing held: everything damps
      {0, 0.2, 0, 50, 45, 50},   // lever Y holds forward and vertical
      {0, 0, 0.5, 50, 45, 41},   // throttle holds forward only
      {-0.1, 0, 0, 45, 50, 41},  // lever X holds lateral only
  };
  for (const DampCase& C : kCases) {
    // Clears the previous case's lever values and position before the next one is set. Undamped
    // axes keep 50; damping takes 5 off forward and lateral, 9 off vertical.
    Cam.ResetPos();
    Cam.Ctrl.JoyX = C.JoyX;
    Cam.Ctrl.JoyY = C.JoyY;
    Cam.Ctrl.JoyZ = C.JoyZ;
    Cam.VelFw = Cam.VelLt = Cam.VelVt = 50;
    Cam.Update();
    EXPECT_EQ(Cam.VelFw, C.VelFw) << C.JoyX << " " << C.JoyY << " " << C.JoyZ;
    EXPECT_EQ(Cam.VelLt, C.VelLt) << C.JoyX << " " << C.JoyY << " " << C.JoyZ;
    EXPECT_EQ(Cam.VelVt, C.VelVt) << C.JoyX << " " << C.JoyY << " " << C.JoyZ;
  }
}

TEST_F(CameraMotion, DampingNeverCrossesZero) {
  // Each value is smaller than its damping step, so plain subtraction would overshoot and reverse
  // the movement.
  Cam.VelFw = 3;
  Cam.VelLt = -2;
  Cam.VelVt = -4;
  Cam.Update();
  EXPECT_EQ(Cam.VelFw, 0);
  EXPECT_EQ(Cam.VelLt, 0);
  EXPECT_EQ(Cam.VelVt, 0);
}

TEST_F(CameraMotion, ResetPosRestoresTheStartButKeepsModes) {
  Cam.Ctrl.KeyUp = true;
  for (int i = 0; i < 30; ++i) Cam.Update();
  Cam.AngH = 123;
  Cam.FixedCam = true;
  Cam.RoutePlaying = true;
  Cam.Ctrl.TrackMouse = true;
  Cam.Ctrl.Button1 = true;
  Cam.ResetPos();
  EXPECT_EQ(Cam.Src.Y, -2000);
  EXPECT_EQ(Cam.AngH, 0);
  EXPECT_EQ(Cam.VelFw, 0);
  EXPECT_FALSE(Cam.Ctrl.KeyUp);
  EXPECT_FALSE(Cam.Ctrl.TrackMouse);
  EXPECT_FALSE(Cam.Ctrl.Button1);
  EXPECT_TRUE(Cam.FixedCam);
  EXPECT_TRUE(Cam.RoutePlaying);
  EXPECT_TRUE(Cam.UseFloor);
}

// The pose a shot reads on the timer thread is always one the window thread wrote whole.
TEST_F(CameraMotion, SharedPoseIsConsistentAcrossThreads) {
  // Two poses in turn: at the origin looking along +Y, and at (500, 500) looking along +X.
  auto SetPose = [&](bool East) {
    Cam.Src = East ? MakeVertex(500, 500, 500) : MakeVertex(0, 0, 100);
    Cam.AngH = East ? 90 : 0;
    Cam.CalcUserDest();
  };
  // The first pose is written before the reader starts: the start pose at Y -2000 matches neither
  // of the two and would count as torn.
  SetPose(false);
  std::atomic<bool> Done{false};
  std::atomic<int> Torn{0};
  std::thread Reader([&] {
    while (!Done) {
      const TCameraPose Pose = Cam.SharedPose();
      const bool SrcEast = Pose.Src.X == 500 && Pose.Src.Y == 500 && Pose.Src.Z == 500;
      const bool SrcOrigin = Pose.Src.X == 0 && Pose.Src.Y == 0 && Pose.Src.Z == 100;
      const bool DirEast = Pose.Dir.X > 0.9;
      // Heading 90 gives a Dir.X near 1 and heading 0 gives 0, so a position paired with the other
      // pose's direction is counted, as is a position mixed from both.
      if (!(SrcEast && DirEast) && !(SrcOrigin && !DirEast)) ++Torn;
    }
  });
  for (int i = 0; i < 20000; ++i) SetPose(i % 2 == 0);
  Done = true;
  Reader.join();
  EXPECT_EQ(Torn, 0);
}

}  // namespace
