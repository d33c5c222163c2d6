// Short-lived particles: shots and four kinds of flash. Made on both threads, moved and aged by Update on
// the timer thread, drawn and freed on the window thread. The particle list is guarded by the scene lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/SceneTypes.h"

// One particle.
struct TEff {
  TVertex Pos;
  TVertex Del;   // change of Pos per tick
  TGlRotat Rot;  // kinds 2 and 5 only
  TGlColor Col;
  uint8_t Par = 0;
  int MaxLife = 0;  // ticks
  int CurLife = 0;  // ticks left
  int8_t Kind = 0;  // 1 fireball, 2 splash, 3 shot, 4 hit flash, 5 lightning; -1 dead
};
using PEff = TEff*;

inline constexpr int8_t KindFireball = 1, KindSplash = 2, KindShot = 3, KindHitFlash = 4, KindLightning = 5,
                        KindDead = -1;

class cEffect {
 public:
  cEffect();
  // Waits for an update still running, then frees the particles.
  virtual ~cEffect();
  cEffect(const cEffect&) = delete;
  cEffect& operator=(const cEffect&) = delete;

  // The four textures and the two display lists: made with a new context current, freed before it goes.
  void MakeGlObjects();
  void FreeGlObjects();

  // Each appends a particle; any thread. The record stays the list's: use it only under the scene lock.
  PEff CreateExpl1(double x, double y, double z, double dx, double dy, double dz, int Life, TGlColor Col);
  PEff CreateExpl2(double x, double y, double z, double dx, double dy, double dz, int Life, TGlColor Col,
                   TGlRotat Rot);
  PEff CreateExpl3(double x, double y, double z, double dx, double dy, double dz, int Life, TGlColor Col);
  PEff CreateExpl4(double x, double y, double z, double dx, double dy, double dz, int Life, TGlColor Col,
                   TGlRotat Rot);
  PEff CreateShot(double x, double y, double z, double dx, double dy, double dz, int Life, TGlColor Col);

  // One tick: moves and ages the particles, splashes shots on the floor and ceiling, lights 2 and 3.
  void Update();
  // Window thread, rendering context current.
  void Draw() const;
  // Frees the dead particles, keeping the order of the others. Window thread.
  void CleanDied();

  std::atomic<bool> Pause{false};              // particles neither move nor age
  std::atomic<bool> Updating{false};           // busy mark of Update
  std::atomic<uint32_t> FreeCnt{0};            // updates done; spins kinds 1 and 3
  std::vector<std::unique_ptr<TEff>> ObjList;  // oldest first; guarded by the scene lock

 private:
  PEff Add(TEff Particle);
  // Adds a particle that brings its light to its place and switches it on.
  PEff AddLit(uint8_t Light, TEff Particle);
  void DrawFlatFlash(const TEff& P, double LifeFraction, uint32_t Texture, double Size) const;

  uint32_t ExploTex = 0, StarTex = 0, StarTex2 = 0, LightningTex = 0;
  uint32_t FireSpheDL = 0, FireDL = 0;
};
