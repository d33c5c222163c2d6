/*
 * Copies the live scene into a plain value, writes such a value back over the live objects, and
 * hashes a few of its fields. Simple fields go through one list of saved and live pairs, which
 * saving and restoring both walk, each with a lambda that assigns its own way. Targets, particles,
 * lights, pose and route need their own steps around that list. Saving, restoring and hashing each
 * hold the scene lock from start to end, so none sees a half-applied tick.
 */
#include "demo/SceneSnapshot.h"

#include <stdexcept>
#include <string>

#include "camera/cCamera.h"
#include "render/Random.h"
#include "render/SceneLock.h"
#include "scene/SceneObjects.h"
#include "scene/cEffect.h"
#include "scene/cLand.h"
#include "scene/cWork.h"

namespace {
// FNV-1a over the bytes of the values, in order.
class TDigest {
 public:
  void Add(const void* Data, size_t Size) {
    const auto* Bytes = static_cast<const unsigned char*>(Data);
    // The product wraps modulo 2^64, and each byte acts on the result so far, so the same values
    // in another order give another digest.
    for (size_t i = 0; i < Size; ++i) FValue = (FValue ^ Bytes[i]) * 0x100000001b3ull;
  }
  void Add(double V) { Add(&V, sizeof V); }
  void Add(uint32_t V) { Add(&V, sizeof V); }
  // Goes member by member, so that any padding in the struct stays out of the hash.
  void Add(const TVertex& V) {
    Add(V.X);
    Add(V.Y);
    Add(V.Z);
  }
  uint64_t Value() const { return FValue; }

 private:
  uint64_t FValue = 0xcbf29ce484222325ull;
};
}  // namespace

// Takes no lock itself; TakeSnapshot calls it with the scene lock held.
TRouteState TakeRoute() {
  TRouteState R;
  for (const auto& P : Camera->Route) R.Checkpoints.push_back(*P);
  R.Ptr = Camera->RoutePtr;
  R.RteSrcMod = Camera->RteSrcMod;
  R.RteDst = Camera->RteDst;
  R.RteDstMod = Camera->RteDstMod;
  R.Loaded = Camera->RouteLoaded;
  R.Playing = Camera->RoutePlaying;
  R.Display = Camera->RouteDisplay;
  return R;
}

void RestoreRoute(const TRouteState& R) {
  Camera->Route.clear();
  // Each checkpoint becomes a new object, so the live route shares nothing with R; pointers to the
  // old checkpoints are dead after the clear.
  for (const TRteInfo& P : R.Checkpoints) Camera->Route.push_back(std::make_unique<TRteInfo>(P));
  Camera->RoutePtr = R.Ptr;
  Camera->RteSrcMod = R.RteSrcMod;
  Camera->RteDst = R.RteDst;
  Camera->RteDstMod = R.RteDstMod;
  Camera->RouteLoaded = R.Loaded;
  Camera->RoutePlaying = R.Playing;
  Camera->RouteDisplay = R.Display;
}

namespace {
// The snapshot's fields beside the live ones they stand for, once for both directions: Each(Saved, Live).
template <typename Each>
void SceneFields(TSceneSnapshot& S, Each&& E) {
  // A pair added here is both saved and restored; a field needing more than an assignment belongs
  // in the two callers.
  E(S.Shots, Work->Shots);
  E(S.Btn1Cnt, Work->Btn1Cnt);
  E(S.Btn2Cnt, Work->Btn2Cnt);
  E(S.EffectFreeCnt, Effect->FreeCnt);
  E(S.LandFreeCnt, Land->FreeCnt);
  E(S.CubeCnt, Land->CubeCnt);
  E(S.WorkPause, Work->Pause);
  E(S.EffectPause, Effect->Pause);
  E(S.LandPause, Land->Pause);
  E(S.GFloor, Work->GFloor);
  E(S.ShowSight, Land->ShowSight);
  TCameraState& C = S.Camera;
  cCamera& K = *Camera;
  E(C.Src, K.Src);
  E(C.Dst, K.Dst);
  E(C.Mdl, K.Mdl);
  E(C.Dir, K.Dir);
  E(C.AngV, K.AngV);
  E(C.AngH, K.AngH);
  E(C.Dist, K.Dist);
  E(C.VelFw, K.VelFw);
  E(C.VelLt, K.VelLt);
  E(C.VelVt, K.VelVt);
  E(C.KeyUp, K.Ctrl.KeyUp);
  E(C.KeyDw, K.Ctrl.KeyDw);
  E(C.KeyLf, K.Ctrl.KeyLf);
  E(C.KeyRg, K.Ctrl.KeyRg);
  E(C.TrackMouse, K.Ctrl.TrackMouse);
  E(C.MouX, K.Ctrl.MouX);
  E(C.MouY, K.Ctrl.MouY);
  E(C.MouZ, K.Ctrl.MouZ);
  E(C.JoyX, K.Ctrl.JoyX);
  E(C.JoyY, K.Ctrl.JoyY);
  E(C.JoyZ, K.Ctrl.JoyZ);
  E(C.JoyR, K.Ctrl.JoyR);
  E(C.Button1, K.Ctrl.Button1);
  E(C.Button2, K.Ctrl.Button2);
  E(C.FixedCam, K.FixedCam);
  E(C.JoyEnabled, K.Joy.Enabled);
}
}  // namespace

TSceneSnapshot TakeSnapshot() {
  SceneGuard Lock(SceneMutex());
  TSceneSnapshot S;
  for (const auto& T : Work->ObjList) S.Targets.push_back({T->Pos, T->Del, T->Gra, T->Points});
  // Of five particles with two dead, three are saved, so a restored list can be shorter than the
  // recorded one.
  for (const auto& P : Effect->ObjList)
    if (P->Kind != TParticleKind::Dead && P->Kind != TParticleKind::None) S.Particles.push_back(*P);
  for (int i = 0; i < DemoLights; ++i) S.Lights[i] = GetLightState(uint8_t(i));
  SceneFields(S, [](auto& Saved, const auto& Live) { Saved = Live; });
  S.WireFrame = Land->WireFrame();
  S.Camera.Pose = Camera->SharedPose();
  S.Camera.Route = TakeRoute();
  return S;
}

void RestoreSnapshot(const TSceneSnapshot& Snapshot) {
  SceneGuard Lock(SceneMutex());
  // The targets keep their colours and their spheres' display lists.
  if (Snapshot.Targets.size() != Work->ObjList.size())
    throw std::runtime_error("the demo holds " + std::to_string(Snapshot.Targets.size()) +
                             " targets, the scene " + std::to_string(Work->ObjList.size()));
  // The first change to live state: the count check must stay above it, so that a throw leaves the
  // scene untouched.
  SeedRandom(Snapshot.Seed);
  for (size_t i = 0; i < Snapshot.Targets.size(); ++i) {
    // Targets are matched by position and overwritten in place, which the equal counts make
    // possible.
    TObj& Target = *Work->ObjList[i];
    Target.Pos = Snapshot.Targets[i].Pos;
    Target.Del = Snapshot.Targets[i].Del;
    Target.Gra = Snapshot.Targets[i].Gra;
    Target.Points = Snapshot.Targets[i].Points;
  }
  Effect->ObjList.clear();
  for (const TEff& P : Snapshot.Particles) Effect->ObjList.push_back(std::make_unique<TEff>(P));
  for (int i = 0; i < DemoLights; ++i) SetLightState(uint8_t(i), Snapshot.Lights[i]);
  TSceneSnapshot S = Snapshot;  // the field list takes both sides as they can be written
  SceneFields(S, [](const auto& Saved, auto& Live) { Live = Saved; });
  Camera->RestoreSharedPose(S.Camera.Pose);
  RestoreRoute(S.Camera.Route);
}

// Particles, lights and each target's Gra are left out, so a difference there shows only once it
// reaches a hashed value.
uint64_t SceneDigest() {
  SceneGuard Lock(SceneMutex());
  TDigest D;
  for (const auto& T : Work->ObjList) {
    D.Add(T->Pos);
    D.Add(T->Del);
    D.Add(T->Points);
  }
  D.Add(Work->Shots);
  // One copy serves both members, so Src and Dir belong to the same pose.
  const TCameraPose Pose = Camera->SharedPose();
  D.Add(Pose.Src);
  D.Add(Pose.Dir);
  return D.Value();
}
