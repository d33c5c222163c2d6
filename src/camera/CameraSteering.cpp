// Keyboard and mouse steering of the user camera.
#include "camera/cCamera.h"
#include "render/Geometry.h"

namespace {
// The flag an arrow key holds down, or null for any other key.
bool* ArrowFlag(TCtrl& Ctrl, uint16_t Key) {
  switch (Key) {
    case VK::Left:
      return &Ctrl.KeyLf;
    case VK::Up:
      return &Ctrl.KeyUp;
    case VK::Right:
      return &Ctrl.KeyRg;
    case VK::Down:
      return &Ctrl.KeyDw;
    default:
      return nullptr;
  }
}
}  // namespace

void cCamera::KeyDown(uint16_t Key, TShiftState) {
  if (bool* Flag = ArrowFlag(Ctrl, Key)) *Flag = true;
}

void cCamera::KeyUp(uint16_t Key, TShiftState) {
  if (bool* Flag = ArrowFlag(Ctrl, Key)) *Flag = false;
}

void cCamera::MouseDown(int X, int Y, TShiftState) {
  Ctrl.MouX = X;
  Ctrl.MouY = Y;
  Ctrl.MouZ = Y;
  Ctrl.TrackMouse = true;
}

void cCamera::MouseUp(TShiftState) {
  Ctrl.TrackMouse = false;
}

void cCamera::MouseMove(int x, int y, TShiftState Shift) {
  if (!Ctrl.TrackMouse) return;
  if (Shift & ssLeft) {
    // Ten pixels per degree; moving right turns right.
    if (x > Ctrl.MouX) {
      AngH = WrapAngle(AngH + (x - Ctrl.MouX) / 10.0);
      Ctrl.MouX = x;
    } else if (x < Ctrl.MouX) {
      AngH = WrapAngle(AngH - (Ctrl.MouX - x) / 10.0);
      Ctrl.MouX = x;
    }
    // At a tilt limit the row is kept, so the tilt leaves the limit only once the mouse is back past it.
    if (y > Ctrl.MouY) {
      AngV = AngV + (Ctrl.MouY - y) / 10.0;
      if (AngV > -89)
        Ctrl.MouY = y;
      else
        AngV = -89;
    } else if (y < Ctrl.MouY) {
      AngV = AngV + (Ctrl.MouY - y) / 10.0;
      if (AngV < 89)
        Ctrl.MouY = y;
      else
        AngV = 89;
    }
  }
  if ((Shift & ssRight) && y != Ctrl.MouZ) {
    Climb(int64_t(Ctrl.MouZ) - y);
    Ctrl.MouZ = y;
  }
}

void cCamera::MouseWheel(int Delta) {
  if (Delta > 0) Climb(30);
  if (Delta < 0) Climb(-30);
  ApplyHeightLimits();
}

void cCamera::Climb(int64_t Step) {
  // Nothing damps the climbing speed while a route flies: it is held within what a demo's state may hold,
  // far beyond any speed the room allows.
  VelVt = int(std::clamp<int64_t>(VelVt + Step, -MaxClimbSpeed, MaxClimbSpeed));
}
