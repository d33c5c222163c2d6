// The real window with its real frame clock, a joystick steering and shooting, a route flying and keys
// shooting, all at once (run under ThreadSanitizer as well).
#include <SDL.h>
#include <gtest/gtest.h>

#include <QTest>

#include "app/ProgramObjects.h"
#include "app/TMainForm.h"
#include "camera/cCamera.h"
#include "demo/DemoFile.h"
#include "render/SceneLock.h"
#include "scene/cWork.h"
#include "sim/TSimulation.h"
#include "tests/app/FormFixture.h"
#include "tests/app/VirtualStick.h"
#include "tests/platform/TemporaryFolder.h"

namespace {

TEST(JoystickWindow, StickRouteAndKeysTogether) {
  TVirtualStick Virtual;
  SDL_Joystick* Stick = Virtual.Stick();
  ASSERT_NE(Stick, nullptr) << SDL_GetError();
  SDL_JoystickSetVirtualAxis(Stick, 2, 32767);  // no thrust

  TemporaryFolder Program;
  {
    TMainForm Form;
    const cCamera& Camera = Form.Sim().Camera;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    ProgramDir = Program.Path();
    // Looked for by the joystick poll once the first frame is shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Camera.Joy.Initialized; }, 5000));
    QTest::keyClick(&Form, Qt::Key_J);
    QTest::keyClick(&Form, Qt::Key_F4);
    QTest::keyClick(&Form, Qt::Key_F5);
    ASSERT_TRUE(Camera.RoutePlaying);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form.FrameStats().FrameEvents >= 10; }, 10000));

    const auto ShotsLeft = [&] {
      SceneGuard Lock(Form.Sim().Lock);
      return Form.Sim().Work.Shots;
    };
    const uint32_t ShotsBefore = ShotsLeft();
    for (int Round = 0; Round < 4; ++Round) {
      const uint32_t BeforeStick = ShotsLeft();
      SDL_JoystickSetVirtualButton(Stick, 0, 1);          // shoot
      SDL_JoystickSetVirtualButton(Stick, 1, Round % 2);  // switch the camera
      SDL_JoystickSetVirtualHat(Stick, 0, Round % 2 ? SDL_HAT_LEFT : SDL_HAT_UP);
      EXPECT_TRUE(QTest::qWaitFor([&] { return ShotsLeft() < BeforeStick; }, 5000))
          << "the stick's button fired, round " << Round;
      QTest::qWait(60);
      SDL_JoystickSetVirtualButton(Stick, 0, 0);
      SDL_JoystickSetVirtualButton(Stick, 1, 0);
      QTest::keyClick(&Form, Qt::Key_Space);
      QTest::keyClick(&Form, Qt::Key_F8);
      QTest::qWait(60);
    }
    EXPECT_LT(ShotsLeft(), ShotsBefore) << "the stick's and the keys' shots";
    EXPECT_EQ(ReadBytes(Program.File("Route.txt")).size() > 931, true) << "F8 recorded during the flight";
    EXPECT_FALSE(Camera.Joy.Error);
    EXPECT_EQ(Form.FrameStats().UnevenFrames, 0u);
    Form.close();
  }
}

// While a demo plays, the stick steers the watcher's own camera as long as the user's switch is on, and
// nothing of the demo.
TEST(JoystickWindow, TheStickSteersTheWatchersCameraOverADemo) {
  TVirtualStick Virtual;
  SDL_Joystick* Stick = Virtual.Stick();
  ASSERT_NE(Stick, nullptr) << SDL_GetError();
  SDL_JoystickSetVirtualAxis(Stick, 2, 32767);  // no thrust
  TMainForm Form(TFormOptions{.StartFrameTimer = false});
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  Form.Panels.UseJoystickBt->trigger();  // switched on from the menu
  Form.PlayDemo(ReadDemoFile(DEMO_FIXTURES "/shots-and-hits.vdemo"), "shots-and-hits");
  QTest::keyClick(&Form, Qt::Key_Space);
  // The stick is taken up afresh while the demo plays, as after a failed read or when the program opens a
  // demo before it first looks for one; the demo's rudder, held, is left as it is.
  cCamera& DemoCamera = Form.Sim().Camera;
  DemoCamera.Joy.Error = true;
  DemoCamera.Ctrl.JoyR = 0.25;
  const uint64_t Paused = Form.Sim().Digest();
  QTest::keyClick(&Form, Qt::Key_Tab);
  const cCamera& Own = Form.Watcher().Camera;
  SDL_JoystickSetVirtualAxis(Stick, 1, -32768);  // the lever forward
  // The watcher's frames, the poll reading the stick between them.
  const auto Frames = [&Form](int Count) {
    for (int i = 0; i < Count; ++i) {
      QTest::qWait(5);
      Form.StepDemo(20);
    }
  };
  Frames(40);
  EXPECT_GT(Own.VelFw, 50);
  EXPECT_EQ(Form.Sim().Digest(), Paused) << "the paused demo as it was";
  // Switched off from the menu: the camera comes to rest, the lever still forward.
  Form.Panels.UseJoystickBt->trigger();
  Frames(40);
  EXPECT_EQ(Own.VelFw, 0);
}

// Joysticks plugged in and pulled out while the window runs, read by its 10 ms poll.
TEST(JoystickWindow, DevicesPluggedInWhileRunningAreCaptured) {
  TVirtualStick First(false), Second(false);
  TemporaryFolder Program;
  TMainForm Form(TFormOptions{.StartFrameTimer = false});
  const cCamera& Camera = Form.Sim().Camera;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  ProgramDir = Program.Path();
  EXPECT_FALSE(Camera.Joy.Initialized) << "none at start";
  QTest::keyClick(&Form, Qt::Key_J);
  ASSERT_TRUE(Camera.Joy.Enabled);
  const auto Captured = [&] { return Camera.Joy.Initialized && !Camera.Joy.Error; };
  // The lever pushed fully one way, the throttle back.
  const auto Lever = [](SDL_Joystick* Stick, int16_t Y) {
    SDL_JoystickSetVirtualAxis(Stick, 1, Y);
    SDL_JoystickSetVirtualAxis(Stick, 2, 32767);
  };

  ASSERT_TRUE(First.Attach()) << SDL_GetError();
  Lever(First.Stick(), -32768);
  ASSERT_TRUE(QTest::qWaitFor(Captured, 5000)) << "plugged in";
  EXPECT_TRUE(QTest::qWaitFor([&] { return Camera.VelFw > 0; }, 5000)) << "steers at once";

  First.Detach();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Camera.Joy.Error; }, 5000)) << "pulled out";
  // The lever it left pushed steers nothing: the camera comes to rest by its own damping.
  ASSERT_GT(Camera.VelFw, 0);
  for (int Frame = 0; Frame < 100 && Camera.VelFw != 0; ++Frame) {
    Form.StepFrame();
  }
  EXPECT_EQ(Camera.VelFw, 0) << "still flying after the stick was pulled out";

  ASSERT_TRUE(First.Attach());
  Lever(First.Stick(), 32767);
  ASSERT_TRUE(QTest::qWaitFor(Captured, 5000)) << "plugged in again";
  EXPECT_TRUE(QTest::qWaitFor([&] { return Camera.VelFw < 0; }, 5000)) << "steers again";

  // A second device changes nothing while the first works.
  ASSERT_TRUE(Second.Attach());
  Lever(Second.Stick(), -32768);
  QTest::qWait(200);
  EXPECT_TRUE(Captured());
  EXPECT_LT(Camera.VelFw, 0) << "the first stick still steers";
  Form.close();
}

}  // namespace
