// Joystick steering of the user camera: levers, throttle, rudder, buttons and hat.
#include <algorithm>
#include <cstdlib>

#include "camera/cCamera.h"
#include "platform/Joystick.h"
#include "render/Geometry.h"
#include "render/NumberText.h"

namespace {
constexpr double DeadZone = 0.05;
// Full travel past the dead zone scaled back to full travel: 0.5 / (0.5 - DeadZone) and 1 / (1 - DeadZone).
constexpr double LeverScale = 1.11111111111111, ThrottleScale = 1.05263157894737;

// A lever or rudder reading as -0.5..0.5, 0 inside the dead zone, scaled so full travel stays 0.5.
double LeverValue(uint32_t Pos, uint32_t Min, uint32_t Max) {
  double v = (double(Pos) - double(Min)) / (double(Max) - double(Min)) - 0.5;
  if (v > 0)
    v = v < DeadZone ? 0 : v - DeadZone;
  else if (v < 0)
    v = v > -DeadZone ? 0 : v + DeadZone;
  return RoundDecimals(v * LeverScale, 8);
}

// The throttle as 0..1, 1 at the lowest reading.
double ThrottleValue(uint32_t Pos, uint32_t Min, uint32_t Max) {
  double v = 1 - (double(Pos) - double(Min)) / (double(Max) - double(Min));
  if (v > 0) v = v < DeadZone ? 0 : v - DeadZone;
  return RoundDecimals(v * ThrottleScale, 8);
}

// Brings V closer to Target by Step, without passing it; a target of 0 leaves V alone.
void Approach(int& V, int64_t Target, int64_t Step) {
  if (Target == 0) return;
  if (V < Target)
    V = int(std::min<int64_t>(V + Step, Target));
  else if (V > Target)
    V = int(std::max<int64_t>(V - Step, Target));
}

struct THatStep {
  uint32_t POV;
  double DV, DH;
};
constexpr THatStep HatSteps[] = {
    {0, 0.3, 0},      {4500, 0.213, 0.213},    {9000, 0, 0.3},   {13500, -0.213, 0.213},
    {18000, -0.3, 0}, {22500, -0.213, -0.213}, {27000, 0, -0.3}, {31500, 0.213, -0.213}};
}  // namespace

void cCamera::JoyInitialize(ESteering Steering) {
  if (Joy.Initialized || FJoystickLook == EJoystickLook::Never) return;
  Joy.InfoEx.dwSize = 52;
  Joy.InfoEx.dwFlags = JOY_RETURNALL;
  if (JoyGetNumDevs() == 0 || !JoyGetDevCaps(Joy.Caps) || !JoySetCapture()) {
    Joy.Error = true;
    return;
  }
  if (Steering == ESteering::Centred) Ctrl.JoyX = Ctrl.JoyY = Ctrl.JoyZ = 0;
  Joy.Initialized = true;
}

void cCamera::JoyWatchDevices(ESteering Steering) {
  if (Joy.Initialized && !Joy.Error) return;
  if (JoyGetNumDevs() == 0) return;  // also lets go of a captured device that was pulled out
  const auto Now = std::chrono::steady_clock::now();
  if (Now < Joy.NextCapture) return;
  // Captured afresh, as at start; no reading of the last device lingers (a rudder the new one lacks).
  Joy.Initialized = false;
  Joy.Error = false;
  if (Steering == ESteering::Centred) Ctrl.JoyR = 0;
  JoyInitialize(Steering);
  if (Joy.Error) Joy.NextCapture = Now + std::chrono::seconds(1);
}

void cCamera::JoyDoMove() {
  if (const std::optional<TJoyReading> Reading = JoyRead()) JoyApply(*Reading);
}

std::optional<TJoyReading> cCamera::JoyRead() {
  if (!Joy.Enabled) return std::nullopt;
  return JoyReadDevice();
}

std::optional<TJoyReading> cCamera::JoyReadDevice() {
  if (!Joy.Initialized || Joy.Error) return std::nullopt;
  if (!JoyGetPosEx(Joy.InfoEx)) {
    // A device that is gone steers nothing: the camera comes to rest by its own damping.
    Joy.Error = true;
    return TJoyReading{.Z = 0.0, .R = 0.0};
  }
  const TJoyCaps& C = Joy.Caps;
  const TJoyInfoEx& I = Joy.InfoEx;
  TJoyReading Reading;
  Reading.X = LeverValue(I.dwXpos, C.wXmin, C.wXmax);
  Reading.Y = LeverValue(I.dwYpos, C.wYmin, C.wYmax);
  if (C.wCaps & JOYCAPS_HASZ) Reading.Z = ThrottleValue(I.dwZpos, C.wZmin, C.wZmax);
  if (C.wCaps & JOYCAPS_HASR) Reading.R = LeverValue(I.dwRpos, C.wRmin, C.wRmax);
  Reading.Buttons = I.dwButtons;
  if (C.wCaps & JOYCAPS_POV4DIR) Reading.POV = I.dwPOV;
  return Reading;
}

void cCamera::JoyApply(const TJoyReading& Reading) {
  Ctrl.JoyX = Reading.X;
  Ctrl.JoyY = Reading.Y;
  if (Reading.Z) Ctrl.JoyZ = *Reading.Z;
  if (Reading.R) Ctrl.JoyR = *Reading.R;

  const bool Button3 = Reading.Buttons & 4, Button4 = Reading.Buttons & 8;
  if (Ctrl.JoyY != 0) {
    const int64_t Step = std::abs(IntPart(Ctrl.JoyY * 10));
    if (Button3)
      Approach(VelVt, IntPart(Ctrl.JoyY * 200), Step);
    else if (Button4)
      AngV = std::clamp(AngV + Ctrl.JoyY, -89.0, 89.0);
    else if (Ctrl.JoyZ == 0 && !Ctrl.KeyUp && !Ctrl.KeyDw)
      Approach(VelFw, IntPart(Ctrl.JoyY * -200), Step);
  }
  if (Ctrl.JoyX != 0) {
    if (Button4)
      AngH = WrapAngle(AngH + Ctrl.JoyX);
    else if (!Ctrl.KeyLf && !Ctrl.KeyRg)
      Approach(VelLt, IntPart(Ctrl.JoyX * 200), std::abs(IntPart(Ctrl.JoyX * 10)));
  }
  if (Ctrl.JoyZ != 0) {
    const int64_t T = IntPart(Ctrl.JoyZ * 100);
    if (T > 0) Approach(VelFw, T, std::abs(IntPart(Ctrl.JoyZ * 20)));
  }
  if (Ctrl.JoyR != 0) AngH = WrapAngle(AngH + Ctrl.JoyR);

  // Read and cleared by the target update on the timer thread.
  if (Reading.Buttons & 1) Ctrl.Button1 = true;
  if (Reading.Buttons & 2) Ctrl.Button2 = true;

  if (!Ctrl.TrackMouse && Reading.POV != JOY_POVCENTERED) {
    for (const THatStep& S : HatSteps) {
      if (S.POV != Reading.POV) continue;
      AngV += S.DV;
      if (S.DH != 0) AngH = WrapAngle(AngH + S.DH);
    }
    AngV = std::clamp(AngV, -89.0, 89.0);
  }
}
