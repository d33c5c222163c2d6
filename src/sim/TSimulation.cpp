#include "sim/TSimulation.h"

#include <stdexcept>
#include <utility>

#include "camera/StartPoses.h"
#include "demo/DemoRecorder.h"
#include "render/Geometry.h"

namespace {
// What the program wishes of the four lights at its start; OpenGL follows the wishes at each frame.
void SetUpLightWishes(TLightTable& Lights) {
  Lights.ResetLights();
  Lights.SetLightPosition(AmbientLight, MakeVertex(-500, 0, 300));
  Lights.SetLightAmbient(AmbientLight, MakeVertex(0.05, 0.05, 0.05));
  Lights.SetLightSpecular(AmbientLight, MakeVertex(1, 1, 1));
  Lights.SetLightDiffuse(AmbientLight, MakeVertex(1, 1, 1));
  Lights.SetLightOn(AmbientLight, true);
  Lights.SetLightAmbient(CameraLight, MakeVertex(0.05, 0.05, 0.05));
  Lights.SetLightSpecular(CameraLight, MakeVertex(1, 1, 1));
  Lights.SetLightDiffuse(CameraLight, MakeVertex(1, 1, 1));
  Lights.SetLightOn(CameraLight, false);
  Lights.SetLightOn(ShotLight, false);
  Lights.SetLightOn(FireLight, false);
}

// The keys whose effect the record carries, as a replay of an older demo may have no such wish to read.
bool IsSwitchKey(int32_t Key) {
  return Key == 'K' || Key == 'L' || Key == 'W';
}
}  // namespace

TSimulation::TSimulation(uint32_t Seed)
    : Random(Seed),
      Camera(cCamera::EJoystickLook::AtFirstWatch),
      Effect(Lock, Lights),
      Work(Lock, Random, Camera, Effect) {
  SetUpStartPoses(Camera);
  SetUpLightWishes(Lights);
  Work.Init();
  // A shot of the joystick's first button shows the sight and ends the hint, as Space does.
  Work.OnJoystickShot = [this] { ShowSightAndEndHint(); };
}

TSimulation::~TSimulation() = default;

void TSimulation::Tick() {
  // One tick is one step of the scene: no input comes between the targets' update and the particles'.
  SceneGuard Guard(Lock);
  if (FRecorder) FRecorder->AddTick();
  Work.Update();
  Effect.Update();
  // The digest is taken at the next frame, on the window thread: the camera and the route are that
  // thread's, and the timer thread reads none of them.
  if (FRecorder && FRecorder->DigestDue()) FDigestOwed = true;
}

void TSimulation::Frame() {
  SceneGuard Guard(Lock);
  // The particles that died go at each frame, drawn or not, so that a replay that skips drawing keeps
  // the same list.
  Effect.CleanDied();
  if (FRecorder) FRecorder->Add(TDemoEvent{.Kind = TDemoEvent::EKind::Frame});
  Camera.Update();
  // The camera light sits at the user camera, also while the fixed camera views.
  Lights.SetLightPosition(CameraLight, Camera.Src);
  Lights.SetLightDirection(CameraLight, Camera.Dir);
  Land.Update();
  if (FRecorder && std::exchange(FDigestOwed, false)) {
    const TSceneSnapshot State = Snapshot();
    FRecorder->AddDigest(StateDigest(State));
    if (FRecorder->StateDue())
      FRecorder->Add(TDemoEvent{.Kind = TDemoEvent::EKind::State,
                                .State = std::make_shared<const TSceneSnapshot>(State)});
  }
}

void TSimulation::Input(const TDemoEvent& Event) {
  TDemoEvent Applied = Event;
  if (Event.Kind == TDemoEvent::EKind::KeyDown && IsSwitchKey(Event.A)) {
    const bool IsOn = Event.A == 'W'   ? Land.WireFrame()
                      : Event.A == 'K' ? Lights.GetLightOn(AmbientLight)
                                       : Lights.GetLightOn(CameraLight);
    Applied.C = IsOn ? 1 : 2;
  } else if (Event.Kind == TDemoEvent::EKind::KeyDown) {
    Applied.C = 0;
  }
  // Under the lock, so that a tick comes before or after the input, as the demo writes it.
  SceneGuard Guard(Lock);
  if (FRecorder) FRecorder->Add(Applied);
  Apply(Applied);
}

void TSimulation::Replay(const TDemoEvent& Event) {
  SceneGuard Guard(Lock);
  Apply(Event);
}

void TSimulation::Apply(const TDemoEvent& Event) {
  using EKind = TDemoEvent::EKind;
  switch (Event.Kind) {
    case EKind::KeyDown:
      return KeyDown(uint16_t(Event.A), TShiftState(Event.B), Event.C);
    case EKind::KeyUp:
      return Camera.KeyUp(uint16_t(Event.A), TShiftState(Event.B));
    case EKind::MouseDown:
      return Camera.MouseDown(Event.A, Event.B, TShiftState(Event.C));
    case EKind::MouseMove:
      return Camera.MouseMove(Event.A, Event.B, TShiftState(Event.C));
    case EKind::MouseUp:
      return Camera.MouseUp(TShiftState(Event.C));
    case EKind::Wheel:
      return Camera.MouseWheel(Event.A);
    case EKind::Joystick:
      return Camera.JoyApply(Event.Joy);
    case EKind::Route:
      if (Event.Route) SetRoute(*Event.Route);
      return;
    case EKind::Ticks:
    case EKind::Frame:
    case EKind::Digest:
    case EKind::State:
      return;  // the clock's and the player's, not input
  }
}

void TSimulation::ShowSightAndEndHint() {
  if (!Land.ShowSight) Land.ShowSight = true;
  HintDone = true;
}

void TSimulation::KeyDown(uint16_t Key, TShiftState Shift, int SwitchTo) {
  Camera.KeyDown(Key, Shift);
  switch (Key) {
    case VK::Return:
    case VK::Space:
      ShowSightAndEndHint();
      Work.Shot();
      break;
    case 'C':
      Camera.FixedCam = !Camera.FixedCam;
      break;
    case 'G':
      Work.GFloor = !Work.GFloor;
      break;
    case 'J':
      Camera.Joy.Enabled = !Camera.Joy.Enabled;
      break;
    case 'K':
    case 'L':
      // 2 on, 1 off; 0 (an older demo's key pressed without a drawing context) nothing.
      if (SwitchTo != 0) Lights.SetLightOn(Key == 'K' ? AmbientLight : CameraLight, SwitchTo == 2);
      break;
    case 'O':  // pauses, then one step of each
      Work.Pause = true;
      Work.Update();
      Effect.Pause = true;
      Effect.Update();
      Land.Pause = true;
      Land.Update();
      break;
    case 'P':
      Work.Pause = !Work.Pause;
      Effect.Pause = !Effect.Pause;
      Land.Pause = !Land.Pause;
      break;
    case 'R':
      Camera.ResetPos();
      break;
    case 'S':
      Work.ResetPoints();
      Land.ShowSight = !Land.ShowSight;
      HintDone = true;
      break;
    case 'W':
      if (SwitchTo != 0) Land.SetWireFrame(SwitchTo == 2);
      break;
    case VK::F1:  // the help: the window shows it, the hint ends
      HintDone = true;
      break;
    case VK::F5:
      Camera.PlayRoute();
      break;
    case VK::F6:
      Camera.RoutePlaying = !Camera.RoutePlaying;
      break;
    case VK::F7:
      Camera.RouteDisplay = !Camera.RouteDisplay;
      break;
    default:
      break;
  }
}

void TSimulation::StartRecording(std::unique_ptr<TDemoRecorder> Recorder, const std::string& Program,
                                 uint32_t TickMs, uint32_t FrameDiv, uint32_t Seed) {
  // The start and the first event are one: no tick comes between.
  SceneGuard Guard(Lock);
  // The start holds the living particles: the dead ones go now, as a replay never sees them.
  Effect.CleanDied();
  Random.Reseed(Seed);
  Recorder->Start(DemoHeaderText(Program, TickMs, FrameDiv, Snapshot()));
  FRecorder = std::move(Recorder);
  FDigestOwed = false;
}

std::unique_ptr<TDemoRecorder> TSimulation::StopRecording() {
  SceneGuard Guard(Lock);
  // The state it ends on is its last digest.
  if (FRecorder) FRecorder->AddDigest(Digest());
  return std::move(FRecorder);
}
