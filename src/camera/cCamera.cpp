#include "camera/cCamera.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "platform/Joystick.h"
#include "render/Geometry.h"
#include "render/PortableMaths.h"

namespace {
// Brings a velocity Step closer to 0 without crossing it.
void Damp(int& Velocity, int Step) {
  if (Velocity > 0)
    Velocity = Velocity > Step ? Velocity - Step : 0;
  else if (Velocity < 0)
    Velocity = Velocity < -Step ? Velocity + Step : 0;
}

}  // namespace

cCamera::cCamera(EJoystickLook Look) : FJoystickLook(Look) {
  if (Look == EJoystickLook::Now) JoyInitialize();
}

cCamera::~cCamera() {
  // SDL's joystick part too, which a look for devices starts with none found; a camera that never looked
  // leaves the device to the one that did.
  if (FJoystickLook != EJoystickLook::Never) JoyReleaseCapture();
}

void cCamera::Init(TCamDef User, TCamDef FixedDef) {
  UserIni = User;
  FixedIni = FixedDef;
  ResetPos();
}

void cCamera::ResetPos() {
  Src = UserIni.Src;
  AngV = UserIni.AngV;
  AngH = UserIni.AngH;
  Dist = UserIni.Dist;
  CalcUserDest();
  Fixed = FixedIni;
  CalcFixedDest();
  StopMoving();
  Ctrl.KeyUp = Ctrl.KeyDw = Ctrl.KeyLf = Ctrl.KeyRg = false;
  Ctrl.MouX = Ctrl.MouY = Ctrl.MouZ = 0;
  Ctrl.JoyX = Ctrl.JoyY = Ctrl.JoyZ = Ctrl.JoyR = 0;
  Ctrl.Button1 = false;
  Ctrl.Button2 = false;
  Ctrl.TrackMouse = false;
}

void cCamera::CalcUserDest() {
  const double cv = PortableCos(AngV * DegToRad);
  Dir = MakeVertex(PortableSin(AngH * DegToRad) * cv, PortableCos(AngH * DegToRad) * cv,
                   PortableSin(AngV * DegToRad));
  Dst = MakeVertex(Src.X + Dir.X * Dist, Src.Y + Dir.Y * Dist, Src.Z + Dir.Z * Dist);
  Mdl = MakeVertex(Src.X + Dir.X * (Dist / 2), Src.Y + Dir.Y * (Dist / 2), Src.Z + Dir.Z * (Dist / 2));
  std::lock_guard Lock(FPoseMutex);
  FSharedPose = TCameraPose{Src, Dir};
}

void cCamera::CalcFixedDest() {
  const double cf = PortableCos(Fixed.AngV * DegToRad) * Fixed.Dist;
  FixedDst = MakeVertex(PortableSin(Fixed.AngH * DegToRad) * cf + Fixed.Src.X,
                        PortableCos(Fixed.AngH * DegToRad) * cf + Fixed.Src.Y,
                        PortableSin(Fixed.AngV * DegToRad) * Fixed.Dist + Fixed.Src.Z);
}

void cCamera::Update() {
  // While a route plays, only the route step moves the camera.
  StepRoute();
  if (RoutePlaying) return;

  if (Ctrl.KeyUp && VelFw < 100) VelFw += 5;
  if (Ctrl.KeyDw && VelFw > -100) VelFw -= 5;
  if (Ctrl.KeyRg && VelLt < 100) VelLt += 5;
  if (Ctrl.KeyLf && VelLt > -100) VelLt -= 5;

  if (VelVt != 0) Src.Z += VelVt / 20.0;
  ApplyHeightLimits();

  // Each axis is slowed by the other so that full speed on both is as fast as on one.
  const double kLt = 1 - std::abs(VelLt) * 0.293 / 100;
  const double kFw = 1 - std::abs(VelFw) * 0.293 / 100;
  const double F = VelFw * kLt / 10;
  const double L = VelLt * kFw / 10;
  const double s = PortableSin(AngH * DegToRad);
  const double c = PortableCos(AngH * DegToRad);
  Src.X = Src.X + F * s + L * c;
  Src.Y = Src.Y + F * c - L * s;

  CalcUserDest();

  if (!Ctrl.KeyUp && !Ctrl.KeyDw && Ctrl.JoyY == 0 && Ctrl.JoyZ == 0) Damp(VelFw, 5);
  if (!Ctrl.KeyLf && !Ctrl.KeyRg && Ctrl.JoyX == 0) Damp(VelLt, 5);
  if (VelVt != 0 && Ctrl.JoyY == 0) Damp(VelVt, 9);
}

void cCamera::ApplyHeightLimits() {
  if (UseFloor && Src.Z < Floor) {
    Src.Z = Floor;
    VelVt = 0;
  }
  if (UseCeiling && Src.Z > Ceiling) {
    Src.Z = Ceiling;
    VelVt = 0;
  }
}

TCameraPose cCamera::SharedPose() const {
  std::lock_guard Lock(FPoseMutex);
  return FSharedPose;
}

void cCamera::RestoreSharedPose(const TCameraPose& Pose) {
  std::lock_guard Lock(FPoseMutex);
  FSharedPose = Pose;
}
