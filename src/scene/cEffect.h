// Short-lived particles: shots and four kinds of flash. Made on both threads, moved and aged by Update on
// the timer thread, drawn and freed on the window thread. The particle list is guarded by the scene lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/Random.h"
#include "render/SceneLock.h"
#include "render/SceneTypes.h"
#include "render/uLight.h"

// What a particle is, and how it is drawn and lit. A dead one waits for CleanDied.
enum class TParticleKind : int8_t {
  None = 0,
  Fireball = 1,
  Splash = 2,
  Shot = 3,
  HitFlash = 4,
  Lightning = 5,
  Dead = -1
};

// One particle.
struct TEff {
  TVertex Pos;
  TVertex Del;   // change of Pos per tick
  TGlRotat Rot;  // splashes and lightning only
  TGlColor Col;
  uint8_t Par = 0;  // nothing reads it
  int MaxLife = 0;  // ticks
  int CurLife = 0;  // ticks left
  TParticleKind Kind = TParticleKind::None;
};
using PEff = TEff*;

class TFireHalos;

// The most particles the scene holds, the dead ones until the next frame among them: more are not made.
// Play never comes near it; a demo that asks for more (shots by the hundred thousand within a frame) gets
// no more, so that its state stays one a demo can hold.
inline constexpr size_t MaxParticles = 200000;

class cEffect {
 public:
  // The particles live under Lock; the shot and fire lights follow them in Lights.
  cEffect(TSceneMutex& Lock, TLightTable& Lights);
  // Waits for an update still running, then frees the particles.
  virtual ~cEffect();
  cEffect(const cEffect&) = delete;
  cEffect& operator=(const cEffect&) = delete;

  // The four textures and the square's display list: made with a new context current, freed before it goes.
  void MakeGlObjects();
  void FreeGlObjects();

  // Each appends a particle; any thread. The record stays the list's: use it only under the scene lock.
  // A fireball, followed by the fire light.
  PEff CreateExpl1(double x, double y, double z, double dx, double dy, double dz, int Life, TGlColor Col);
  // A splash where a shot meets the floor or the ceiling.
  PEff CreateExpl2(double x, double y, double z, double dx, double dy, double dz, int Life, TGlColor Col,
                   TGlRotat Rot);
  // A hit flash on a target.
  PEff CreateExpl3(double x, double y, double z, double dx, double dy, double dz, int Life, TGlColor Col);
  // Lightning where a target meets a wall.
  PEff CreateExpl4(double x, double y, double z, double dx, double dy, double dz, int Life, TGlColor Col,
                   TGlRotat Rot);
  // A shot, followed by the shot light.
  PEff CreateShot(double x, double y, double z, double dx, double dy, double dz, int Life, TGlColor Col);

  // One tick: moves and ages the particles, splashes shots on the floor and ceiling, moves the shot and
  // fire lights.
  void Update();
  // Window thread, rendering context current. The flashes turn by drawing's own random numbers.
  void Draw(const TRandom& Numbers) const;
  // Frees the dead particles, keeping the order of the others. Window thread.
  void CleanDied();

  std::atomic<bool> Pause{false};              // particles neither move nor age
  std::atomic<bool> Updating{false};           // busy mark of Update
  std::atomic<uint32_t> FreeCnt{0};            // updates done; spins fireballs and shots
  std::vector<std::unique_ptr<TEff>> ObjList;  // oldest first; guarded by the scene lock

 private:
  PEff Add(TEff Particle);
  // Adds a particle that brings its light to its place and switches it on.
  PEff AddLit(uint8_t Light, TEff Particle);
  // A light that follows a particle: its colour fades with the particle's remaining life.
  void FollowWithLight(uint8_t Light, const TEff& P);
  void DrawFlatFlash(const TEff& P, double LifeFraction, uint32_t Texture, double Size) const;

  TSceneMutex& FLock;
  TLightTable& FLights;
  uint32_t ExploTex = 0, StarTex = 0, StarTex2 = 0, LightningTex = 0;
  uint32_t FireDL = 0;
  // Drawing's, made with the first context: shared, so that the simulation frees it without the drawing code.
  std::shared_ptr<TFireHalos> FHalos;
};
