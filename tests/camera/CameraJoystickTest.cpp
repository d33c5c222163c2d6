// Joystick steering through SDL's virtual joysticks: a plain stick with four axes and a hat, and a gamepad.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "camera/StartPoses.h"
#include "camera/cCamera.h"
#include "platform/Joystick.h"
#include "render/Random.h"
#include "render/SceneLock.h"
#include "render/uLight.h"
#include "scene/cEffect.h"
#include "scene/cWork.h"

namespace {

// The user camera at its start, looking level.
constexpr TCamDef kLevelUser{UserStart.Src, 0, UserStart.AngH, UserStart.Dist};
enum { AxisX, AxisY, AxisZ, AxisR };

// SDL's joystick subsystem for the test, with a virtual device plugged in before the camera looks.
class VirtualJoystick : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override {
    JoystickOpenRefusedForTests = nullptr;
    Camera.reset();
    if (Handle) SDL_JoystickClose(Handle);
    if (Index >= 0) SDL_JoystickDetachVirtual(Index);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  void Attach(SDL_JoystickType Type, int Axes, int Buttons, int Hats) {
    SDL_VirtualJoystickDesc Desc{};
    Desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    Desc.type = Uint16(Type);
    Desc.naxes = Uint16(Axes);
    Desc.nbuttons = Uint16(Buttons);
    Desc.nhats = Uint16(Hats);
    Desc.name = "Virelune test stick";
    Index = SDL_JoystickAttachVirtualEx(&Desc);
    ASSERT_GE(Index, 0) << SDL_GetError();
    Handle = SDL_JoystickOpen(Index);
    ASSERT_NE(Handle, nullptr);
  }
  // A plain joystick at rest: levers and rudder centred, throttle back (no thrust), hat centred.
  void AttachStick() {
    Attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 4, 4, 1);
    SetRaw(AxisZ, 65535);
    MakeCamera();
  }
  void MakeCamera() {
    Camera = std::make_unique<cCamera>();
    Camera->Init(kLevelUser, FixedStart);
    Camera->Joy.Enabled = true;
  }
  // A reading on the 0..65535 scale.
  void SetRaw(int Axis, int Raw) { SDL_JoystickSetVirtualAxis(Handle, Axis, Sint16(Raw - 32768)); }
  void SetButton(int Button, bool Down) { SDL_JoystickSetVirtualButton(Handle, Button, Down ? 1 : 0); }

  std::unique_ptr<cCamera> Camera;
  int Index = -1;
  SDL_Joystick* Handle = nullptr;
};

TEST_F(VirtualJoystick, AxesAreScaledWithADeadZone) {
  AttachStick();
  ASSERT_TRUE(Camera->Joy.Initialized);
  EXPECT_EQ(Camera->Joy.Caps.wCaps, JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_POV4DIR);
  EXPECT_EQ(Camera->Joy.Caps.wXmax, 65535u);
  const std::pair<int, double> kLever[] = {{0, -0.5},  {65535, 0.5},         {32767, 0},
                                           {32768, 0}, {13107, -0.27777778}, {26000, -0.05918381}};
  for (const auto& [Raw, Value] : kLever) {
    SetRaw(AxisX, Raw);
    SetRaw(AxisR, Raw);
    Camera->JoyDoMove();
    EXPECT_NEAR(Camera->Ctrl.JoyX, Value, 1e-12) << Raw;
    EXPECT_NEAR(Camera->Ctrl.JoyR, Value, 1e-12) << Raw;
  }
  const std::pair<int, double> kThrottle[] = {{0, 1}, {32767, 0.47369224}, {62000, 0.00414804}, {65535, 0}};
  for (const auto& [Raw, Value] : kThrottle) {
    SetRaw(AxisZ, Raw);
    Camera->JoyDoMove();
    EXPECT_NEAR(Camera->Ctrl.JoyZ, Value, 1e-12) << Raw;
  }
}

TEST_F(VirtualJoystick, LeverAndThrottleApproachTheirSpeeds) {
  AttachStick();
  SetRaw(AxisY, 13107);  // forward: target 55, steps of 2
  for (int i = 1; i <= 3; ++i) {
    Camera->JoyDoMove();
    EXPECT_EQ(Camera->VelFw, 2 * i);
  }
  Camera->VelFw = 54;
  Camera->JoyDoMove();
  EXPECT_EQ(Camera->VelFw, 55);

  SetRaw(AxisY, 26000);  // target 11 with a step of 0: the speed holds, undamped
  Camera->VelFw = 30;
  Camera->JoyDoMove();
  Camera->Update();
  EXPECT_EQ(Camera->VelFw, 30);

  SetRaw(AxisY, 32767);
  struct ThrottleCase {
    int Raw, From, After;
  };
  const ThrottleCase kThrottle[] = {
      {0, 0, 20}, {0, 90, 100}, {32767, 0, 9}, {32767, 45, 47}, {62000, 30, 30}};
  for (const ThrottleCase& Case : kThrottle) {
    SetRaw(AxisZ, Case.Raw);
    Camera->VelFw = Case.From;
    Camera->JoyDoMove();
    EXPECT_EQ(Camera->VelFw, Case.After) << Case.Raw << " from " << Case.From;
  }
  // A nearly idle throttle still switches the lever's forward rule off.
  SetRaw(AxisY, 13107);
  Camera->VelFw = 0;
  Camera->JoyDoMove();
  EXPECT_EQ(Camera->VelFw, 0);
}

TEST_F(VirtualJoystick, ButtonFourTiltsAndTheHatTurns) {
  AttachStick();
  SetButton(3, true);  // button 4
  SetRaw(AxisY, 0);
  Camera->AngV = -88;
  Camera->JoyDoMove();
  EXPECT_DOUBLE_EQ(Camera->AngV, -88.5);
  Camera->JoyDoMove();
  Camera->JoyDoMove();
  EXPECT_EQ(Camera->AngV, -89);
  SetButton(3, false);
  SetRaw(AxisY, 32767);

  Camera->AngV = 0;
  Camera->AngH = 0;
  SDL_JoystickSetVirtualHat(Handle, 0, SDL_HAT_RIGHTUP);
  Camera->JoyDoMove();
  Camera->JoyDoMove();
  EXPECT_NEAR(Camera->AngV, 0.426, 1e-12);
  EXPECT_NEAR(Camera->AngH, 0.426, 1e-12);
  Camera->Ctrl.TrackMouse = true;  // a mouse button held over the view: the hat does nothing
  Camera->JoyDoMove();
  EXPECT_NEAR(Camera->AngV, 0.426, 1e-12);
}

// One reading of the stick from rest, and what it does to the camera.
struct SteeringCase {
  const char* Name;
  int X = 32767, Y = 32767, R = 32767;  // raw readings; 32767 is centred
  uint32_t Buttons = 0;                 // bit 2 is button 3, bit 3 button 4
  Uint8 Hat = SDL_HAT_CENTERED;
  bool ArrowsHeld = false;
  double StartAngV = 0;
  int VelFw = 0, VelLt = 0, VelVt = 0;
  double AngH = 0, AngV = 0;
};

const SteeringCase kSteering[] = {
    {.Name = "lever forward", .Y = 0, .VelFw = 5},
    {.Name = "lever forward with button 3 changes the altitude", .Y = 0, .Buttons = 4, .VelVt = -5},
    {.Name = "lever back with button 3", .Y = 65535, .Buttons = 4, .VelVt = 5},
    {.Name = "lever sideways", .X = 65535, .VelLt = 5},
    {.Name = "lever sideways with button 4 turns", .X = 65535, .Buttons = 8, .AngH = 0.5},
    {.Name = "lever forward with button 4 tilts", .Y = 0, .Buttons = 8, .AngV = -0.5},
    {.Name = "arrow keys held: the lever does not move", .X = 0, .Y = 0, .ArrowsHeld = true},
    {.Name = "rudder right", .R = 65535, .AngH = 0.5},
    {.Name = "rudder left wraps", .R = 0, .AngH = 359.5},
    {.Name = "hat up", .Hat = SDL_HAT_UP, .AngV = 0.3},
    {.Name = "hat right up", .Hat = SDL_HAT_RIGHTUP, .AngH = 0.213, .AngV = 0.213},
    {.Name = "hat right", .Hat = SDL_HAT_RIGHT, .AngH = 0.3},
    {.Name = "hat right down", .Hat = SDL_HAT_RIGHTDOWN, .AngH = 0.213, .AngV = -0.213},
    {.Name = "hat down", .Hat = SDL_HAT_DOWN, .AngV = -0.3},
    {.Name = "hat left down", .Hat = SDL_HAT_LEFTDOWN, .AngH = 359.787, .AngV = -0.213},
    {.Name = "hat left", .Hat = SDL_HAT_LEFT, .AngH = 359.7},
    {.Name = "hat left up", .Hat = SDL_HAT_LEFTUP, .AngH = 359.787, .AngV = 0.213},
    {.Name = "hat up stops at 89", .Hat = SDL_HAT_UP, .StartAngV = 88.9, .AngV = 89},
    {.Name = "hat down stops at -89", .Hat = SDL_HAT_DOWN, .StartAngV = -88.9, .AngV = -89},
};

TEST_F(VirtualJoystick, EachControlSteersItsWay) {
  AttachStick();
  for (const SteeringCase& Case : kSteering) {
    Camera->ResetPos();  // at rest, heading and tilt 0
    SetRaw(AxisX, Case.X);
    SetRaw(AxisY, Case.Y);
    SetRaw(AxisR, Case.R);
    for (int Button = 0; Button < 4; ++Button) SetButton(Button, Case.Buttons & (1u << Button));
    SDL_JoystickSetVirtualHat(Handle, 0, Case.Hat);
    Camera->Ctrl.KeyUp = Camera->Ctrl.KeyLf = Case.ArrowsHeld;
    Camera->AngV = Case.StartAngV;
    Camera->JoyDoMove();
    EXPECT_EQ(Camera->VelFw, Case.VelFw) << Case.Name;
    EXPECT_EQ(Camera->VelLt, Case.VelLt) << Case.Name;
    EXPECT_EQ(Camera->VelVt, Case.VelVt) << Case.Name;
    EXPECT_NEAR(Camera->AngH, Case.AngH, 1e-9) << Case.Name;
    EXPECT_NEAR(Camera->AngV, Case.AngV, 1e-9) << Case.Name;
  }
}

TEST_F(VirtualJoystick, ButtonsShootAndSwitchTheCameraThroughTheTargets) {
  AttachStick();
  TSceneMutex Lock;
  TLightTable Lights;
  TRandom Random(4500);
  cEffect Effect(Lock, Lights);
  cWork Work(Lock, Random, *Camera, Effect);
  Work.Init();
  SetButton(0, true);
  SetButton(1, true);
  Camera->JoyDoMove();
  Work.Update();
  EXPECT_EQ(Work.Shots, 99u);
  EXPECT_TRUE(Camera->FixedCam);
}

TEST_F(VirtualJoystick, OffOrGoneMovesNothing) {
  AttachStick();
  SetRaw(AxisY, 0);
  Camera->Joy.Enabled = false;  // "J" off
  Camera->JoyDoMove();
  EXPECT_EQ(Camera->VelFw, 0);

  Camera->Joy.Enabled = true;
  SDL_JoystickClose(Handle);
  Handle = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(Index), 0);
  Index = -1;
  Camera->JoyDoMove();
  EXPECT_TRUE(Camera->Joy.Error) << "unplugged";
  Attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 4, 4, 1);  // plugged in again: reading alone does not take it
  SetRaw(AxisZ, 65535);
  SetRaw(AxisY, 0);
  Camera->JoyDoMove();
  EXPECT_EQ(Camera->VelFw, 0);
  Camera->JoyWatchDevices();  // looking for devices does
  EXPECT_TRUE(Camera->Joy.Initialized);
  EXPECT_FALSE(Camera->Joy.Error);
  Camera->JoyDoMove();
  EXPECT_EQ(Camera->VelFw, 5);
}

TEST_F(VirtualJoystick, NoJoystickAtStart) {
  MakeCamera();
  EXPECT_FALSE(Camera->Joy.Initialized);
  EXPECT_TRUE(Camera->Joy.Error);
  Camera->JoyDoMove();
  EXPECT_EQ(Camera->VelFw, 0);
}

TEST_F(VirtualJoystick, AGamepadSteersThroughItsMapping) {
  Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_TRUE(SDL_IsGameController(Index));
  MakeCamera();
  ASSERT_TRUE(Camera->Joy.Initialized);
  EXPECT_EQ(Camera->Joy.Caps.wCaps, JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_POV4DIR);

  Camera->JoyDoMove();  // at rest: nothing deflected, the released trigger is no thrust
  EXPECT_EQ(Camera->Ctrl.JoyX, 0);
  EXPECT_EQ(Camera->Ctrl.JoyZ, 0);
  EXPECT_EQ(Camera->Joy.InfoEx.dwPOV, JOY_POVCENTERED);

  SDL_JoystickSetVirtualAxis(Handle, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(Handle, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
  SDL_JoystickSetVirtualAxis(Handle, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualButton(Handle, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(Handle, SDL_CONTROLLER_BUTTON_Y, 1);
  SDL_JoystickSetVirtualButton(Handle, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
  SDL_JoystickSetVirtualButton(Handle, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  Camera->JoyDoMove();
  EXPECT_EQ(Camera->Ctrl.JoyX, 0.5);
  EXPECT_EQ(Camera->Ctrl.JoyR, -0.5);
  EXPECT_EQ(Camera->Ctrl.JoyZ, 1) << "the trigger fully pressed is full throttle";
  EXPECT_EQ(Camera->VelFw, 20);
  EXPECT_EQ(Camera->Joy.InfoEx.dwButtons, 1u | 8u) << "A and Y are buttons 1 and 4";
  EXPECT_EQ(Camera->Joy.InfoEx.dwPOV, 22500u);
}

// With no joystick ever found, SDL's joystick part, started by the look for one (at the camera's making or
// at its first watch), ends with the camera.
TEST(JoystickShutdown, TheJoystickPartEndsWithTheCameraEvenWithNoJoystick) {
  for (const cCamera::EJoystickLook Look :
       {cCamera::EJoystickLook::Now, cCamera::EJoystickLook::AtFirstWatch}) {
    const bool AtOnce = Look == cCamera::EJoystickLook::Now;
    SCOPED_TRACE(AtOnce ? "now" : "at the first watch");
    ASSERT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    auto Camera = std::make_unique<cCamera>(Look);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0, AtOnce);
    Camera->Init(kLevelUser, FixedStart);
    Camera->Joy.Enabled = true;
    Camera->JoyWatchDevices();
    EXPECT_FALSE(Camera->Joy.Initialized);
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    Camera.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  }
}

// A camera that looks at its first watch captures the joystick plugged in before it was made, then.
TEST_F(VirtualJoystick, ALookAtTheFirstWatchCapturesTheJoystickThen) {
  Attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 4, 4, 1);
  Camera = std::make_unique<cCamera>(cCamera::EJoystickLook::AtFirstWatch);
  Camera->Init(kLevelUser, FixedStart);
  EXPECT_FALSE(Camera->Joy.Initialized);
  Camera->JoyWatchDevices();
  EXPECT_TRUE(Camera->Joy.Initialized && !Camera->Joy.Error);
  EXPECT_EQ(Camera->Joy.Caps.wCaps, JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_POV4DIR);
}

// A device that is listed but cannot be opened (yet) is tried again at the first poll, then once a
// second, not at every 10 ms poll; the try after that second captures it once it opens.
TEST_F(VirtualJoystick, ADeviceThatCannotBeOpenedIsTriedAgainASecondLater) {
  Attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 4, 4, 1);
  SetRaw(AxisZ, 65535);
  int Opens = 0;  // the first two refused: the camera's start and the first poll
  JoystickOpenRefusedForTests = [&Opens] { return ++Opens <= 2; };
  MakeCamera();
  EXPECT_EQ(Opens, 1);
  EXPECT_TRUE(Camera->Joy.Error);
  const auto FirstPoll = std::chrono::steady_clock::now();
  Camera->JoyWatchDevices();
  EXPECT_EQ(Opens, 2) << "tried again at the first poll";
  const auto NextTry = Camera->Joy.NextCapture;
  EXPECT_GE(NextTry, FirstPoll + std::chrono::seconds(1)) << "due a whole second after the poll that tried";
  ASSERT_LE(NextTry, std::chrono::steady_clock::now() + std::chrono::seconds(1)) << "due within a second";
  int Polls = 0;
  for (; Polls < 50 && std::chrono::steady_clock::now() < NextTry; ++Polls) {
    Camera->JoyWatchDevices();
    Camera->JoyDoMove();
  }
  EXPECT_EQ(Polls, 50) << "the next try came due at once";
  EXPECT_EQ(Opens, 2) << "tried again before the second was over";
  EXPECT_FALSE(Camera->Joy.Initialized);

  std::this_thread::sleep_until(NextTry);
  Camera->JoyWatchDevices();
  EXPECT_GT(Opens, 2);
  ASSERT_TRUE(Camera->Joy.Initialized && !Camera->Joy.Error) << "captured once it opens";
  SetRaw(AxisX, 65535);
  Camera->JoyDoMove();
  EXPECT_EQ(Camera->Ctrl.JoyX, 0.5) << "and read";
}

}  // namespace
