// Sessions played on a simulation as the window would feed it: each frame its two ticks, then the frame,
// with the input of a user between them. What the demos kept with the tests were recorded from, and what
// the tests replay side by side.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "camera/InputCodes.h"
#include "demo/DemoRecorder.h"
#include "render/Geometry.h"
#include "sim/TSimulation.h"

namespace sessions {

using EKind = TDemoEvent::EKind;

inline TDemoEvent Key(EKind Kind, uint16_t Code, TShiftState Shift = 0) {
  return TDemoEvent{.Kind = Kind, .A = Code, .B = Shift};
}

// One frame of the window's clock: two ticks, then the frame.
inline void Frame(TSimulation& Sim) {
  Sim.Tick();
  Sim.Tick();
  Sim.Frame();
}

// The user camera close to target Index and looking at it, so that shots hit it: before a recording
// starts (the demo's start state holds it), never during one, where only input may change the scene.
inline void FaceTarget(TSimulation& Sim, size_t Index, double Distance) {
  SceneGuard Guard(Sim.Lock);
  const TVertex At = Sim.Work.ObjList[Index]->Pos;
  cCamera& C = Sim.Camera;
  C.Src = {At.X, At.Y - Distance, std::max(60.0, At.Z)};
  AnglesTo(C.AngH, C.AngV, C.Src.X, C.Src.Y, C.Src.Z, At.X, At.Y, At.Z);
  C.CalcUserDest();
}

// Long-lived fireballs spread over the room: Count particles alive for the whole session.
inline void AddFireballs(TSimulation& Sim, int Count) {
  for (int i = 0; i < Count; ++i) {
    const double X = Sim.Random.Whole(1600) - 800, Y = Sim.Random.Whole(1600) - 800;
    Sim.Effect.CreateExpl1(X, Y, Sim.Random.Whole(800) + 100, 0.1, -0.1, 0, 1000000, {1, 0.6f, 0.3f, 1});
  }
}

// What a user does in a session, frame by frame.
using TScript = std::function<void(TSimulation& Sim, int Frame)>;

// Flying with the keys, turning and climbing with the mouse and the wheel, the light, wire-frame, pause
// and gravity keys, the fixed camera and back.
inline void FlyAndLook(TSimulation& Sim, int F) {
  const int T = F % 500;
  if (T == 0) Sim.Input(Key(EKind::KeyDown, VK::Up));
  if (T == 60) Sim.Input(Key(EKind::KeyDown, VK::Left));
  if (T == 90) Sim.Input(Key(EKind::KeyUp, VK::Left));
  if (T == 120) Sim.Input(Key(EKind::KeyUp, VK::Up));
  if (T == 130) Sim.Input(TDemoEvent{.Kind = EKind::MouseDown, .A = 400, .B = 300, .C = ssLeft});
  if (T > 130 && T < 170)
    Sim.Input(
        TDemoEvent{.Kind = EKind::MouseMove, .A = 400 + 7 * (T - 130), .B = 300 - (T - 130), .C = ssLeft});
  if (T == 170) Sim.Input(TDemoEvent{.Kind = EKind::MouseUp, .C = 0});
  if (T == 180) Sim.Input(TDemoEvent{.Kind = EKind::MouseDown, .A = 200, .B = 200, .C = ssRight});
  if (T > 180 && T < 200)
    Sim.Input(TDemoEvent{.Kind = EKind::MouseMove, .A = 200, .B = 200 - 3 * (T - 180), .C = ssRight});
  if (T == 200) Sim.Input(TDemoEvent{.Kind = EKind::MouseUp, .C = 0});
  if (T == 210 || T == 215) Sim.Input(TDemoEvent{.Kind = EKind::Wheel, .A = T == 210 ? 15 : -30});
  if (T == 230 || T == 330) Sim.Input(Key(EKind::KeyDown, 'C'));
  if (T == 240 || T == 260) Sim.Input(Key(EKind::KeyDown, 'L'));
  if (T == 250 || T == 270) Sim.Input(Key(EKind::KeyDown, 'W'));
  if (T == 280 || T == 300) Sim.Input(Key(EKind::KeyDown, 'P'));
  if (T == 310) Sim.Input(Key(EKind::KeyDown, 'G'));
  if (T == 400) Sim.Input(Key(EKind::KeyDown, VK::Right, ssShift));
  if (T == 440) Sim.Input(Key(EKind::KeyUp, VK::Right, ssShift));
}

// Shots, three a second, straight ahead: from a camera that faced a target at the start, many hit.
inline void ShootAtTargets(TSimulation& Sim, int F) {
  if (F % 4 == 1) Sim.Input(Key(EKind::KeyDown, VK::Space));
  if (F % 4 == 2) Sim.Input(Key(EKind::KeyUp, VK::Space));
}

// A joystick switched on and read every frame: levers, throttle, rudder, hat, and its buttons held (the
// first shoots while held, the second switches the camera).
inline void SteerByJoystick(TSimulation& Sim, int F) {
  if (F == 0) Sim.Input(Key(EKind::KeyDown, 'J'));
  const int T = F % 300;
  TJoyReading R;
  R.X = T < 100 ? 0.25 : T < 200 ? -0.125 : 0;
  R.Y = T < 150 ? -0.3 : 0.2;
  R.Z = T < 200 ? 0.5 : 0.0;
  R.R = T > 250 ? 0.1 : 0;
  R.Buttons = (T >= 40 && T < 80 ? 1u : 0u) | (T == 120 ? 2u : 0u) | (T >= 150 && T < 170 ? 4u : 0u) |
              (T >= 220 && T < 240 ? 8u : 0u);
  R.POV = T >= 260 && T < 270 ? 9000 : 0xFFFF;
  Sim.Input(TDemoEvent{.Kind = EKind::Joystick, .Joy = R});
}

// A route loaded (as F4 does, through a route event) and flown with F5, paused and resumed with F6, its
// checkpoints shown with F7.
inline void FlyARoute(TSimulation& Sim, int F) {
  if (F == 0) {
    TRouteState Route = Sim.Route();
    Route.Checkpoints.clear();
    const double Points[][5] = {
        {0, -1800, 300, 0, -5}, {800, -600, 500, 40, 0}, {600, 700, 700, 330, -10}, {-700, 500, 250, 220, 5}};
    for (const auto& P : Points) {
      TRteInfo C;
      C.Name = "point " + std::to_string(Route.Checkpoints.size() + 1);
      C.Src = {P[0], P[1], P[2]};
      C.AngH = P[3];
      C.AngV = P[4];
      C.Dst = {P[0] + 300 * std::sin(P[3] * DegToRad), P[1] + 300 * std::cos(P[3] * DegToRad), P[2]};
      Route.Checkpoints.push_back(C);
    }
    Route.Loaded = true;
    Route.Ptr = 0;
    Sim.Input(TDemoEvent{.Kind = EKind::Route, .Route = std::make_shared<const TRouteState>(Route)});
    Sim.Input(Key(EKind::KeyDown, VK::F7));
    Sim.Input(Key(EKind::KeyDown, VK::F5));
  }
  if (F == 400 || F == 450) Sim.Input(Key(EKind::KeyDown, VK::F6));
}

// Frames of the script on Sim, as the window's clock would run them; BetweenTicks acts between a frame's
// two ticks too, as the window's 10 ms joystick poll does.
inline void Play(TSimulation& Sim, const TScript& Script, int Frames, const TScript& BetweenTicks = {}) {
  for (int F = 0; F < Frames; ++F) {
    Script(Sim, F);
    Sim.Tick();
    if (BetweenTicks) BetweenTicks(Sim, F);
    Sim.Tick();
    Sim.Frame();
  }
}

// Records Frames of the script from Sim's present state to FileName.
inline void Record(TSimulation& Sim, const std::string& FileName, const TScript& Script, int Frames,
                   uint32_t Seed, const TScript& BetweenTicks = {}) {
  Sim.StartRecording(std::make_unique<TDemoRecorder>(FileName, 10), "Virelune 4.6", 10, 2, Seed);
  Play(Sim, Script, Frames, BetweenTicks);
  Sim.StopRecording()->Finish();
}

}  // namespace sessions
