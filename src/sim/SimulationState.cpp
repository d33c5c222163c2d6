// The simulation as a snapshot and back, and its digest.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "sim/TSimulation.h"

namespace {
// The snapshot's fields beside the live ones they stand for, once for both directions: Each(Saved, Live).
template <typename Snapshot, typename Sim, typename Each>
void SceneFields(Snapshot& S, Sim& Live, Each&& E) {
  // Snapshot and Restore both run through this one list, so a field added here is saved and put
  // back alike, and one left out is lost both ways. Each pair is handed over by reference and
  // copied by plain assignment, which also lets an atomic flag such as GFloor be read and stored.
  E(S.Shots, Live.Work.Shots);
  E(S.Btn1Cnt, Live.Work.Btn1Cnt);
  E(S.Btn2Cnt, Live.Work.Btn2Cnt);
  E(S.EffectFreeCnt, Live.Effect.FreeCnt);
  E(S.LandFreeCnt, Live.Land.FreeCnt);
  E(S.CubeCnt, Live.Land.CubeCnt);
  E(S.WorkPause, Live.Work.Pause);
  E(S.EffectPause, Live.Effect.Pause);
  E(S.LandPause, Live.Land.Pause);
  E(S.GFloor, Live.Work.GFloor);
  E(S.ShowSight, Live.Land.ShowSight);
  E(S.HintDone, Live.HintDone);
  auto& C = S.Camera;
  auto& K = Live.Camera;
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
  E(C.Fixed.Src, K.Fixed.Src);
  E(C.Fixed.AngV, K.Fixed.AngV);
  E(C.Fixed.AngH, K.Fixed.AngH);
  E(C.Fixed.Dist, K.Fixed.Dist);
}

// The flown route's fields beside the camera's, as SceneFields.
template <typename Route, typename Camera, typename Each>
void RouteFields(Route& R, Camera& C, Each&& E) {
  E(R.Ptr, C.RoutePtr);
  E(R.RteSrcMod, C.RteSrcMod);
  E(R.RteDst, C.RteDst);
  E(R.RteDstMod, C.RteDstMod);
  E(R.Loaded, C.RouteLoaded);
  E(R.Playing, C.RoutePlaying);
  E(R.Display, C.RouteDisplay);
}
}  // namespace

// Snapshot calls this with the scene lock already held, and Restore does the same with SetRoute,
// so the lock must admit the thread that holds it.
TRouteState TSimulation::Route() const {
  TRouteState R;
  SceneGuard Guard(Lock);
  for (const auto& P : Camera.Route) R.Checkpoints.push_back(*P);
  RouteFields(R, Camera, [](auto& Saved, const auto& Live) { Saved = Live; });
  return R;
}

// The old checkpoints are destroyed and fresh copies made, so a pointer to an earlier checkpoint
// is invalid afterwards.
void TSimulation::SetRoute(const TRouteState& R) {
  SceneGuard Guard(Lock);
  Camera.Route.clear();
  for (const TRteInfo& P : R.Checkpoints) Camera.Route.push_back(std::make_unique<TRteInfo>(P));
  RouteFields(R, Camera, [](const auto& Saved, auto& Live) { Live = Saved; });
}

// One guard spans the whole copy, so targets, particles, camera and route all belong to the same
// moment.
TSceneSnapshot TSimulation::Snapshot() const {
  SceneGuard Guard(Lock);
  TSceneSnapshot S;
  S.Seed = Random.Seed();
  S.Draws = Random.Draws();
  // Empty slots are skipped: five slots with one empty give four saved targets, which Restore
  // refuses for a scene of five.
  for (const auto& T : Work.ObjList)
    if (T) S.Targets.push_back({T->Pos, T->Del, T->Gra, T->Points});
  // Spent particles are dropped and the rest keep their order, which matters because
  // cWork::HitStep tries the newest shot first.
  for (const auto& P : Effect.ObjList)
    if (P && P->Kind != TParticleKind::Dead && P->Kind != TParticleKind::None) S.Particles.push_back(*P);
  for (int i = 0; i < DemoLights; ++i) S.Lights[i] = Lights.GetLightState(uint8_t(i));
  SceneFields(S, *this, [](auto& Saved, const auto& Live) { Saved = Live; });
  S.WireFrame = Land.WireFrame();
  S.Camera.Pose = Camera.SharedPose();
  S.Camera.Route = Route();
  return S;
}

// The target check comes before the first write, so a refused snapshot throws and leaves the scene
// as it was.
void TSimulation::Restore(const TSceneSnapshot& Snapshot) {
  SceneGuard Guard(Lock);
  // The targets keep their colours.
  if (Snapshot.Targets.size() != Work.ObjList.size() ||
      std::find(Work.ObjList.begin(), Work.ObjList.end(), nullptr) != Work.ObjList.end())
    throw std::runtime_error("the demo holds " + std::to_string(Snapshot.Targets.size()) +
                             " targets, the scene " + std::to_string(Work.ObjList.size()));
  Random.Restore(Snapshot.Seed, Snapshot.Draws);
  for (size_t i = 0; i < Snapshot.Targets.size(); ++i) {
    TObj& Target = *Work.ObjList[i];
    Target.Pos = Snapshot.Targets[i].Pos;
    Target.Del = Snapshot.Targets[i].Del;
    Target.Gra = Snapshot.Targets[i].Gra;
    Target.Points = Snapshot.Targets[i].Points;
  }
  Effect.ObjList.clear();
  for (const TEff& P : Snapshot.Particles) Effect.ObjList.push_back(std::make_unique<TEff>(P));
  for (int i = 0; i < DemoLights; ++i) Lights.SetLightState(uint8_t(i), Snapshot.Lights[i]);
  SceneFields(Snapshot, *this, [](const auto& Saved, auto& Live) { Live = Saved; });
  // Has to follow SceneFields, which puts back the fixed view's source, angles and distance but
  // copies no destination for it.
  Camera.CalcFixedDest();
  Land.SetWireFrame(Snapshot.WireFrame);
  // The shared pose is held apart from the camera fields above, and cWork::Shot aims by it.
  Camera.RestoreSharedPose(Snapshot.Camera.Pose);
  SetRoute(Snapshot.Camera.Route);
}

// Whatever the snapshot leaves out, such as dead particles or the overlay's frame times, cannot
// change the digest.
uint64_t TSimulation::Digest() const {
  return StateDigest(Snapshot());
}
