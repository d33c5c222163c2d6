#include "scene/cWork.h"

#include <cmath>

#include "camera/cCamera.h"
#include "render/Geometry.h"
#include "render/PortableMaths.h"
#include "scene/BusyMark.h"
#include "scene/Room.h"
#include "scene/cEffect.h"

namespace {
constexpr double TargetRadius = 40;
constexpr double HitMargin = 5;
constexpr double PullStrength = 400;
constexpr double GravityStrength = 100;
constexpr double Friction = 0.0005;
constexpr TGlColor White{1, 1, 1, 1};

struct TTargetColours {
  TGLVectorf3 Diffuse, Ambient;
  TGlColor RGBA;
};
constexpr TTargetColours Colours[5] = {
    {{0.2f, 0.2f, 1.0f}, {0.7f, 0.7f, 1.0f}, {0.5f, 0.5f, 1.0f, 1.0f}},  // blue
    {{0.1f, 0.5f, 0.1f}, {0.3f, 0.8f, 0.3f}, {0.5f, 1.0f, 0.5f, 1.0f}},  // green
    {{0.8f, 0.2f, 0.2f}, {1.0f, 0.5f, 0.5f}, {1.0f, 0.5f, 0.5f, 1.0f}},  // red
    {{0.5f, 0.5f, 0.2f}, {0.9f, 0.9f, 0.4f}, {1.0f, 1.0f, 0.5f, 1.0f}},  // yellow
    {{1.0f, 0.2f, 1.0f}, {0.9f, 0.5f, 0.9f}, {1.0f, 0.5f, 1.0f, 1.0f}},  // magenta
};

double& Axis(TVertex& V, int A) {
  return A == 0 ? V.X : A == 1 ? V.Y : V.Z;
}

// A bounce reverses and halves the component and puts the target back inside; true when it bounced.
bool Bounce(double& Pos, double& Del, double Low, double High) {
  if (Pos > High) {
    Del = -Del / 2;
    Pos = High;
    return true;
  }
  if (Pos < Low) {
    Del = -Del / 2;
    Pos = Low;
    return true;
  }
  return false;
}
}  // namespace

cWork::cWork(TSceneMutex& Lock, TRandom& Random, cCamera& Camera, cEffect& Effect)
    : FLock(Lock), FRandom(Random), FCamera(Camera), FEffect(Effect) {}

void cWork::Init() {
  for (uint8_t Index = 0; Index < 5; ++Index) {
    // Drawn in this order: X, Y, Z, then the three velocity components.
    constexpr int Width = int(2 * RoomHalfWidth);
    const double X = FRandom.Whole(Width) - RoomHalfWidth, Y = FRandom.Whole(Width) - RoomHalfWidth;
    const double Z = FRandom.Whole(500);
    const double DX = 2 * FRandom.Real() - 1, DY = 2 * FRandom.Real() - 1, DZ = 2 * FRandom.Real() - 1;
    AddTarget(Index, X, Y, Z, DX, DY, DZ);
  }
}

cWork::~cWork() {
  HoldBusyForGood(Updating);
  SceneGuard Lock(FLock);
  ObjList.clear();
}

TObj* cWork::AddTarget(uint8_t Index, double X, double Y, double Z, double DX, double DY, double DZ) {
  auto T = std::make_unique<TObj>();
  T->Pos = {X, Y, Z};
  T->Del = {DX, DY, DZ};
  T->Gra = 0;
  T->Rad = TargetRadius;
  const TTargetColours& C = Colours[Index % 5];
  T->Col_Diffuse = C.Diffuse;
  T->Col_Ambient = C.Ambient;
  T->Col_RGBA = C.RGBA;
  SceneGuard Lock(FLock);
  ObjList.push_back(std::move(T));
  return ObjList.back().get();
}

void cWork::MoveTarget(TObj& T) const {
  if (GFloor) T.Del.Z -= T.Gra;
  T.Pos.X += T.Del.X;
  T.Pos.Y += T.Del.Y;
  T.Pos.Z += T.Del.Z;
}

void cWork::Shot() {
  if (Pause) return;
  const TCameraPose Pose = FCamera.SharedPose();
  SceneGuard Lock(FLock);
  if (Shots > 0) {
    FEffect.CreateShot(Pose.Src.X, Pose.Src.Y, Pose.Src.Z - 8, 40 * Pose.Dir.X, 40 * Pose.Dir.Y,
                       40 * Pose.Dir.Z, 200, White);
    --Shots;
  } else {  // a dud: slower, short-lived, dim and free
    FEffect.CreateShot(Pose.Src.X, Pose.Src.Y, Pose.Src.Z - 8, 20 * Pose.Dir.X, 20 * Pose.Dir.Y,
                       20 * Pose.Dir.Z, 15, {0.2f, 0.2f, 0.5f, 0.5f});
  }
}

void cWork::ResetPoints() {
  SceneGuard Lock(FLock);
  for (auto& T : ObjList)
    if (T) T->Points = 0;
  Shots = StartShots;
}

void cWork::Update() {
  SceneGuard Lock(FLock);
  if (ObjList.empty() || Pause || !TryMarkBusy(Updating)) return;
  HitStep();
  MotionStep();
  JoystickStep();
  Updating = false;
}

void cWork::HitStep() {
  if (FEffect.ObjList.empty()) return;
  for (auto& Target : ObjList) {
    if (!Target) continue;
    TObj& T = *Target;
    // Newest shot first; a target takes at most one hit per tick.
    for (size_t I = FEffect.ObjList.size(); I-- > 0;) {
      TEff* S = FEffect.ObjList[I].get();
      if (!S || S->Kind != TParticleKind::Shot) continue;
      dist = Distance3D(T.Pos.X, T.Pos.Y, T.Pos.Z, S->Pos.X, S->Pos.Y, S->Pos.Z);
      if (dist > T.Rad + HitMargin) continue;
      for (int A = 0; A < 3; ++A) Axis(T.Del, A) += Axis(S->Del, A) / 25 + (FRandom.Real() - 0.5) / 3;
      FEffect.CreateExpl3(T.Pos.X, T.Pos.Y, T.Pos.Z, T.Del.X, T.Del.Y, T.Del.Z, 50, T.Col_RGBA);
      S->CurLife = 0;
      ++T.Points;
      Shots += 3;
      break;
    }
  }
}

void cWork::MotionStep() {
  for (auto& TargetA : ObjList) {
    if (!TargetA) continue;
    TObj& A = *TargetA;
    for (auto& TargetB : ObjList) {
      if (!TargetB || TargetB.get() == &A) continue;
      TObj& B = *TargetB;
      dist = Distance3D(A.Pos.X, A.Pos.Y, A.Pos.Z, B.Pos.X, B.Pos.Y, B.Pos.Z);
      if (dist < A.Rad + B.Rad) {
        // Contact: a fireball, and the two exchange their velocities reversed.
        const TGlColor C = FRandom.Whole(2) == 0 ? A.Col_RGBA : B.Col_RGBA;
        const double DX = FRandom.Whole(5) - 2, DY = FRandom.Whole(5) - 2, DZ = FRandom.Whole(5) - 2;
        const int Life = FRandom.Whole(30) + 60;
        FEffect.CreateExpl1(A.Pos.X, A.Pos.Y, A.Pos.Z, DX, DY, DZ, Life, C);
        TVertex NewA;
        for (int Ax = 0; Ax < 3; ++Ax) Axis(NewA, Ax) = -Axis(B.Del, Ax) * (1 + FRandom.Real() / 20);
        for (int Ax = 0; Ax < 3; ++Ax) Axis(B.Del, Ax) = -Axis(A.Del, Ax) * (1 + FRandom.Real() / 20);
        A.Del = NewA;
        MoveTarget(A);
        MoveTarget(B);
      } else {
        // The pull: inverse square; the horizontal part is not scaled by the elevation's cosine.
        AnglesTo(angh, angv, A.Pos.X, A.Pos.Y, A.Pos.Z, B.Pos.X, B.Pos.Y, B.Pos.Z);
        const double F = PullStrength / (dist * dist);
        A.Del.X += F * PortableSin(angh * DegToRad);
        A.Del.Y += F * PortableCos(angh * DegToRad);
        A.Del.Z += F * PortableSin(angv * DegToRad);
        MoveTarget(A);
      }
    }

    // Walls, with a lightning flash on the wall plane; floor and ceiling bounce without one.
    if (Bounce(A.Pos.X, A.Del.X, A.Rad - RoomHalfWidth, RoomHalfWidth - A.Rad)) {
      const bool East = A.Pos.X > 0;
      FEffect.CreateExpl4((East ? RoomHalfWidth : -RoomHalfWidth) + FRandom.Real() - 0.5, A.Pos.Y, A.Pos.Z, 0,
                          0, 0, 50, White, {East ? 270.0 : 90.0, 0, 1, 0});
    }
    if (Bounce(A.Pos.Y, A.Del.Y, A.Rad - RoomHalfWidth, RoomHalfWidth - A.Rad)) {
      const bool North = A.Pos.Y > 0;
      FEffect.CreateExpl4(A.Pos.X, (North ? RoomHalfWidth : -RoomHalfWidth) + FRandom.Real() - 0.5, A.Pos.Z,
                          0, 0, 0, 50, White, {North ? 90.0 : -90.0, 1, 0, 0});
    }
    Bounce(A.Pos.Z, A.Del.Z, A.Rad, RoomHeight - A.Rad);

    A.Gra = GravityStrength / (A.Pos.Z * A.Pos.Z);
    for (int Ax = 0; Ax < 3; ++Ax) {
      double& V = Axis(A.Del, Ax);
      V = V > Friction ? V - Friction : V < -Friction ? V + Friction : 0;
    }
    MoveTarget(A);
  }
}

namespace {
// Ticks a joystick button's action waits before it can act again: a held button 1 fires every fourth
// tick, button 2 switches the camera at most every eleventh.
constexpr uint32_t ShotPeriod = 3, CameraSwitchPeriod = 10;

// One button's debounce: acts when pressed and idle, then counts Period ticks, then clears the press
// that came meanwhile. True when the button acts.
bool DebouncedPress(std::atomic<bool>& Pressed, uint32_t& Count, uint32_t Period) {
  if (Pressed && Count == 0) {
    Count = 1;
    Pressed = false;
    return true;
  }
  if (Count > 0 && Count < Period) {
    ++Count;
  } else if (Count == Period) {
    Count = 0;
    Pressed = false;
  }
  return false;
}
}  // namespace

void cWork::JoystickStep() {
  // Button 1 shoots as Space does.
  if (DebouncedPress(FCamera.Ctrl.Button1, Btn1Cnt, ShotPeriod)) {
    if (OnJoystickShot) OnJoystickShot();
    Shot();
  }
  if (DebouncedPress(FCamera.Ctrl.Button2, Btn2Cnt, CameraSwitchPeriod)) FCamera.FixedCam = !FCamera.FixedCam;
}
