/*
 * Makes, moves and retires the scene's short-lived particles. The Create methods fill a record and
 * append it to ObjList; Update walks that list once a tick, ageing the particles, turning shots
 * that reach the floor or ceiling into splashes and steering the shot and fire lights. A particle
 * that has run out is only marked Dead there, and CleanDied frees it later. FLock guards the list,
 * while the Updating mark tells the destructor whether an update is still running.
 */
#include "scene/cEffect.h"

#include <cmath>

#include "scene/BusyMark.h"
#include "scene/Room.h"

namespace {
// A particle this far outside the room is never seen again: it dies there, so that nothing it carries grows
// beyond the numbers a demo's state may hold (a camera flown far away shoots from there).
constexpr double FarOutside = 1e12;

TEff Particle(TParticleKind Kind, double x, double y, double z, double dx, double dy, double dz, int Life,
              TGlColor Col, TGlRotat Rot = {}) {
  TEff P;
  P.Pos = {x, y, z};
  P.Del = {dx, dy, dz};
  P.Rot = Rot;
  P.Col = Col;
  P.MaxLife = P.CurLife = Life;
  P.Kind = Kind;
  return P;
}
}  // namespace

cEffect::cEffect(TSceneMutex& Lock, TLightTable& Lights) : FLock(Lock), FLights(Lights) {}

// The colour fades in step with the life left: with 30 of 120 ticks to go, f is 0.25 and the light
// has a quarter of the particle's colour. MaxLife must not be zero.
void cEffect::FollowWithLight(uint8_t Light, const TEff& P) {
  const double f = double(P.CurLife) / double(P.MaxLife);
  const TVertex Colour{P.Col.R * f, P.Col.G * f, P.Col.B * f};
  FLights.SetLightSpecular(Light, Colour);
  FLights.SetLightDiffuse(Light, Colour);
  FLights.SetLightPosition(Light, P.Pos);
}

cEffect::~cEffect() {
  // The mark is never given back, so an Update that gets in before the list is cleared returns
  // without moving anything.
  HoldBusyForGood(Updating);
  SceneGuard Lock(FLock);
  ObjList.clear();
}

// Returns null when the list is full. The record has its own allocation, so the pointer survives
// growth of the list, but not CleanDied once the particle is dead. AddLit and Update call this
// with FLock already held, so the lock must allow nesting.
PEff cEffect::Add(TEff P) {
  SceneGuard Lock(FLock);
  if (ObjList.size() >= MaxParticles) return nullptr;
  ObjList.push_back(std::make_unique<TEff>(P));
  return ObjList.back().get();
}

PEff cEffect::AddLit(uint8_t Light, TEff P) {
  SceneGuard Lock(FLock);  // the light and the particle appear together
  const PEff Added = Add(P);
  if (!Added) return nullptr;
  FLights.SetLightPosition(Light, P.Pos);
  FLights.SetLightOn(Light, true);
  return Added;
}

PEff cEffect::CreateExpl1(double x, double y, double z, double dx, double dy, double dz, int Life,
                          TGlColor Col) {
  return AddLit(FireLight, Particle(TParticleKind::Fireball, x, y, z, dx, dy, dz, Life, Col));
}

PEff cEffect::CreateExpl2(double x, double y, double z, double dx, double dy, double dz, int Life,
                          TGlColor Col, TGlRotat Rot) {
  return Add(Particle(TParticleKind::Splash, x, y, z, dx, dy, dz, Life, Col, Rot));
}

PEff cEffect::CreateExpl3(double x, double y, double z, double dx, double dy, double dz, int Life,
                          TGlColor Col) {
  return Add(Particle(TParticleKind::HitFlash, x, y, z, dx, dy, dz, Life, Col));
}

PEff cEffect::CreateExpl4(double x, double y, double z, double dx, double dy, double dz, int Life,
                          TGlColor Col, TGlRotat Rot) {
  return Add(Particle(TParticleKind::Lightning, x, y, z, dx, dy, dz, Life, Col, Rot));
}

PEff cEffect::CreateShot(double x, double y, double z, double dx, double dy, double dz, int Life,
                         TGlColor Col) {
  return AddLit(ShotLight, Particle(TParticleKind::Shot, x, y, z, dx, dy, dz, Life, Col));
}

void cEffect::Update() {
  SceneGuard Lock(FLock);
  if (ObjList.empty()) {
    // Runs even while paused: with nothing alive the two lights go dark.
    if (FLights.GetLightOn(ShotLight)) FLights.SetLightOn(ShotLight, false);
    if (FLights.GetLightOn(FireLight)) FLights.SetLightOn(FireLight, false);
    return;
  }
  // Pause is tested first: a return after taking the mark would leave it set and block later
  // updates.
  if (Pause || !TryMarkBusy(Updating)) return;
  ++FreeCnt;
  bool ShotLit = false, FireLit = false;

  // Newest first, over the entries that existed when the walk began: a splash made here ages next tick.
  for (size_t I = ObjList.size(); I-- > 0;) {
    // P points to the record, not into the vector, so it stays valid when CreateExpl2 below makes
    // ObjList grow.
    TEff* P = ObjList[I].get();
    if (!P) continue;
    if (P->Kind == TParticleKind::Fireball && !FireLit) {
      FireLit = true;
      FollowWithLight(FireLight, *P);
    } else if (P->Kind == TParticleKind::Shot) {
      const bool InRoom = std::abs(P->Pos.X) <= RoomHalfWidth && std::abs(P->Pos.Y) <= RoomHalfWidth;
      // A shot at height 5 falling 30 a tick moves to -25, and the next tick finds it within the
      // slab and splashes it. The zero life becomes -1 below, so the shot dies without moving on.
      if (InRoom && P->Pos.Z > -SlabThickness && P->Pos.Z <= 0) {
        CreateExpl2(P->Pos.X, P->Pos.Y, SplashLift, 0, 0, 0, 25, {0.7f, 1.0f, 0.5f, 1.0f}, {0, 0, 1, 0});
        P->CurLife = 0;
      } else if (InRoom && P->Pos.Z >= RoomHeight && P->Pos.Z < RoomHeight + SlabThickness) {
        CreateExpl2(P->Pos.X, P->Pos.Y, RoomHeight - SplashLift, 0, 0, 0, 25, {0.7f, 1.0f, 0.5f, 1.0f},
                    {180, 0, 1, 0});
        P->CurLife = 0;
      }
      if (!ShotLit) {
        ShotLit = true;
        FollowWithLight(ShotLight, *P);
      }
    }
    // Pause may be set by another thread during the walk; the particles not yet reached then keep
    // their place and life.
    if (!Pause && P->Kind != TParticleKind::Dead) {
      --P->CurLife;
      // A life of 3 gives two moves; the third tick brings it to 0 and ends the particle.
      if (P->CurLife > 0) {
        P->Pos.X += P->Del.X;
        P->Pos.Y += P->Del.Y;
        P->Pos.Z += P->Del.Z;
        if (std::abs(P->Pos.X) > FarOutside || std::abs(P->Pos.Y) > FarOutside ||
            std::abs(P->Pos.Z) > FarOutside)
          P->Kind = TParticleKind::Dead;
      } else {
        P->Kind = TParticleKind::Dead;
      }
    }
  }
  if (!ShotLit && FLights.GetLightOn(ShotLight)) FLights.SetLightOn(ShotLight, false);
  if (!FireLit && FLights.GetLightOn(FireLight)) FLights.SetLightOn(FireLight, false);
  Updating = false;
}

void cEffect::CleanDied() {
  SceneGuard Lock(FLock);
  std::erase_if(ObjList, [](const std::unique_ptr<TEff>& P) { return P && P->Kind == TParticleKind::Dead; });
}
