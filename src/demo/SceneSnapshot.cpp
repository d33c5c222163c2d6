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
    for (size_t i = 0; i < Size; ++i) FValue = (FValue ^ Bytes[i]) * 0x100000001b3ull;
  }
  void Add(double V) { Add(&V, sizeof V); }
  void Add(uint32_t V) { Add(&V, sizeof V); }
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
  for (const TRteInfo& P : R.Checkpoints) Camera->Route.push_back(std::make_unique<TRteInfo>(P));
  Camera->RoutePtr = R.Ptr;
  Camera->RteSrcMod = R.RteSrcMod;
  Camera->RteDst = R.RteDst;
  Camera->RteDstMod = R.RteDstMod;
  Camera->RouteLoaded = R.Loaded;
  Camera->RoutePlaying = R.Playing;
  Camera->RouteDisplay = R.Display;
}

TSceneSnapshot TakeSnapshot() {
  SceneGuard Lock(SceneMutex());
  TSceneSnapshot S;
  for (const auto& T : Work->ObjList) S.Targets.push_back({T->Pos, T->Del, T->Gra, T->Points});
  for (const auto& P : Effect->ObjList)
    if (P->Kind != TParticleKind::Dead && P->Kind != TParticleKind::None) S.Particles.push_back(*P);
  for (int i = 0; i < DemoLights; ++i) S.Lights[i] = GetLightState(uint8_t(i));
  S.Shots = Work->Shots;
  S.Btn1Cnt = Work->Btn1Cnt;
  S.Btn2Cnt = Work->Btn2Cnt;
  S.EffectFreeCnt = Effect->FreeCnt;
  S.LandFreeCnt = Land->FreeCnt;
  S.CubeCnt = Land->CubeCnt;
  S.WorkPause = Work->Pause;
  S.EffectPause = Effect->Pause;
  S.LandPause = Land->Pause;
  S.GFloor = Work->GFloor;
  S.ShowSight = Land->ShowSight;
  S.WireFrame = Land->WireFrame();

  TCameraState& C = S.Camera;
  const cCamera& K = *Camera;
  C.Src = K.Src;
  C.Dst = K.Dst;
  C.Mdl = K.Mdl;
  C.Dir = K.Dir;
  C.AngV = K.AngV;
  C.AngH = K.AngH;
  C.Dist = K.Dist;
  C.VelFw = K.VelFw;
  C.VelLt = K.VelLt;
  C.VelVt = K.VelVt;
  C.KeyUp = K.Ctrl.KeyUp;
  C.KeyDw = K.Ctrl.KeyDw;
  C.KeyLf = K.Ctrl.KeyLf;
  C.KeyRg = K.Ctrl.KeyRg;
  C.TrackMouse = K.Ctrl.TrackMouse;
  C.MouX = K.Ctrl.MouX;
  C.MouY = K.Ctrl.MouY;
  C.MouZ = K.Ctrl.MouZ;
  C.JoyX = K.Ctrl.JoyX;
  C.JoyY = K.Ctrl.JoyY;
  C.JoyZ = K.Ctrl.JoyZ;
  C.JoyR = K.Ctrl.JoyR;
  C.Button1 = K.Ctrl.Button1;
  C.Button2 = K.Ctrl.Button2;
  C.FixedCam = K.FixedCam;
  C.JoyEnabled = K.Joy.Enabled;
  C.Pose = K.SharedPose();
  C.Route = TakeRoute();
  return S;
}

void RestoreSnapshot(const TSceneSnapshot& S) {
  SceneGuard Lock(SceneMutex());
  // The targets keep their colours and their spheres' display lists.
  if (S.Targets.size() != Work->ObjList.size())
    throw std::runtime_error("the demo holds " + std::to_string(S.Targets.size()) + " targets, the scene " +
                             std::to_string(Work->ObjList.size()));
  SeedRandom(S.Seed);
  for (size_t i = 0; i < S.Targets.size(); ++i) {
    TObj& Target = *Work->ObjList[i];
    Target.Pos = S.Targets[i].Pos;
    Target.Del = S.Targets[i].Del;
    Target.Gra = S.Targets[i].Gra;
    Target.Points = S.Targets[i].Points;
  }
  Effect->ObjList.clear();
  for (const TEff& P : S.Particles) Effect->ObjList.push_back(std::make_unique<TEff>(P));
  for (int i = 0; i < DemoLights; ++i) SetLightState(uint8_t(i), S.Lights[i]);
  Work->Shots = S.Shots;
  Work->Btn1Cnt = S.Btn1Cnt;
  Work->Btn2Cnt = S.Btn2Cnt;
  Effect->FreeCnt = S.EffectFreeCnt;
  Land->FreeCnt = S.LandFreeCnt;
  Land->CubeCnt = S.CubeCnt;
  Work->Pause = S.WorkPause;
  Effect->Pause = S.EffectPause;
  Land->Pause = S.LandPause;
  Work->GFloor = S.GFloor;
  Land->ShowSight = S.ShowSight;

  const TCameraState& C = S.Camera;
  cCamera& K = *Camera;
  K.Src = C.Src;
  K.Dst = C.Dst;
  K.Mdl = C.Mdl;
  K.Dir = C.Dir;
  K.AngV = C.AngV;
  K.AngH = C.AngH;
  K.Dist = C.Dist;
  K.VelFw = C.VelFw;
  K.VelLt = C.VelLt;
  K.VelVt = C.VelVt;
  K.Ctrl.KeyUp = C.KeyUp;
  K.Ctrl.KeyDw = C.KeyDw;
  K.Ctrl.KeyLf = C.KeyLf;
  K.Ctrl.KeyRg = C.KeyRg;
  K.Ctrl.TrackMouse = C.TrackMouse;
  K.Ctrl.MouX = C.MouX;
  K.Ctrl.MouY = C.MouY;
  K.Ctrl.MouZ = C.MouZ;
  K.Ctrl.JoyX = C.JoyX;
  K.Ctrl.JoyY = C.JoyY;
  K.Ctrl.JoyZ = C.JoyZ;
  K.Ctrl.JoyR = C.JoyR;
  K.Ctrl.Button1 = C.Button1;
  K.Ctrl.Button2 = C.Button2;
  K.FixedCam = C.FixedCam;
  K.Joy.Enabled = C.JoyEnabled;
  K.RestoreSharedPose(C.Pose);
  RestoreRoute(C.Route);
}

uint64_t SceneDigest() {
  SceneGuard Lock(SceneMutex());
  TDigest D;
  for (const auto& T : Work->ObjList) {
    D.Add(T->Pos);
    D.Add(T->Del);
    D.Add(T->Points);
  }
  D.Add(Work->Shots);
  const TCameraPose Pose = Camera->SharedPose();
  D.Add(Pose.Src);
  D.Add(Pose.Dir);
  return D.Value();
}
