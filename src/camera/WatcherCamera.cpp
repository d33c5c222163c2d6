#include "camera/WatcherCamera.h"

#include <algorithm>

namespace {
constexpr int MaxFramesPerStep = 5;
}  // namespace

TWatcherCamera::TWatcherCamera() : Camera(cCamera::EJoystickLook::Never) {
  Camera.RouteLoops = false;
}

void TWatcherCamera::Start(const cCamera& Eyes) {
  FActive = true;
  FOwedMs = 0;
  LetGo();
  Camera.Floor = Eyes.Floor;
  Camera.UseFloor = Eyes.UseFloor;
  Camera.Ceiling = Eyes.Ceiling;
  Camera.UseCeiling = Eyes.UseCeiling;
  if (Camera.RoutePlaying) return;
  Camera.Src = Eyes.Src;
  Camera.AngH = Eyes.AngH;
  Camera.AngV = Eyes.AngV;
  Camera.Dist = Eyes.Dist;
  Camera.StopMoving();
  Camera.CalcUserDest();
}

void TWatcherCamera::Leave() {
  FActive = false;
  LetGo();
}

void TWatcherCamera::LetGo() {
  TCtrl& Ctrl = Camera.Ctrl;
  Ctrl.KeyUp = Ctrl.KeyDw = Ctrl.KeyLf = Ctrl.KeyRg = false;
  Ctrl.TrackMouse = false;
  LetGoOfTheStick();
}

void TWatcherCamera::LetGoOfTheStick() {
  TCtrl& Ctrl = Camera.Ctrl;
  Ctrl.JoyX = Ctrl.JoyY = Ctrl.JoyZ = Ctrl.JoyR = 0;
  Ctrl.Button1 = Ctrl.Button2 = false;
}

void TWatcherCamera::NewRoute() {
  Camera.RoutePlaying = false;
  FFlightStarted = false;
}

void TWatcherCamera::FlyRoute() {
  if (!Camera.RouteLoaded || Camera.Route.empty()) return;
  const TRteInfo& First = *Camera.Route.front();
  Camera.Src = First.Src;
  Camera.AngH = First.AngH;
  Camera.AngV = First.AngV;
  Camera.StopMoving();
  Camera.CalcUserDest();
  // At the first checkpoint, aiming where it aims: the next frame passes it and heads for the second.
  Camera.RoutePtr = 0;
  Camera.RteSrcMod = Camera.RteDstMod = TVertex{};
  Camera.RteDst = First.Dst;
  Camera.RoutePlaying = true;
  FFlightStarted = true;
}

void TWatcherCamera::PauseFlight() {
  // A route loaded anew (F4) waits for F5: F6 alone would hold the camera still at no flight.
  if (!FFlightStarted || !Camera.RouteLoaded || Camera.RoutePtr >= int(Camera.Route.size())) return;
  Camera.RoutePlaying = !Camera.RoutePlaying;
  // Paused, it stays where the flight left it until steered.
  Camera.StopMoving();
}

bool TWatcherCamera::Step(double RealMs) {
  if (!FActive) return false;
  FOwedMs = std::min(FOwedMs + RealMs, MaxFramesPerStep * FrameMs);
  for (; FOwedMs >= FrameMs; FOwedMs -= FrameMs) Frame();
  // Against the pose last shown: a pose put in its place between two steps shows too.
  const TVertex Src = Camera.Src, Dst = Camera.Dst;
  const bool Moved = Src.X != FShownSrc.X || Src.Y != FShownSrc.Y || Src.Z != FShownSrc.Z ||
                     Dst.X != FShownDst.X || Dst.Y != FShownDst.Y || Dst.Z != FShownDst.Z;
  FShownSrc = Src;
  FShownDst = Dst;
  return Moved;
}
