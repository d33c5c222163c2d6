// The real window with its real frame clock, a joystick steering and shooting, a route flying and keys
// shooting, all at once (run under ThreadSanitizer as well).
#include <SDL.h>
#include <gtest/gtest.h>

#include <QTest>

#include "app/ProgramObjects.h"
#include "app/TMainForm.h"
#include "camera/cCamera.h"
#include "render/SceneLock.h"
#include "scene/cWork.h"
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
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    ProgramDir = Program.Path();
    ASSERT_TRUE(Camera->Joy.Initialized);
    QTest::keyClick(&Form, Qt::Key_J);
    QTest::keyClick(&Form, Qt::Key_F4);
    QTest::keyClick(&Form, Qt::Key_F5);
    ASSERT_TRUE(Camera->RoutePlaying);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form.FrameStats().FrameEvents >= 10; }, 10000));

    const auto ShotsLeft = [] {
      SceneGuard Lock(SceneMutex());
      return Work->Shots;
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
    EXPECT_FALSE(Camera->Joy.Error);
    EXPECT_EQ(Form.FrameStats().UnevenFrames, 0u);
    Form.close();
  }
}

}  // namespace
