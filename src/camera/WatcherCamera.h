// A camera of the watcher's own over a demo being played: it starts where the demo's eyes are, steers as
// the user camera does, and flies route files from their first checkpoint, staying at the last. It is no
// part of the simulation: the demo plays the same whatever it does, and no digest sees it. It moves on a
// clock of its own, one frame's motion per frame's time, so that it moves while the demo is paused too.
// Window thread.
#pragma once

#include <cstdint>

#include "camera/cCamera.h"

class TWatcherCamera {
 public:
  TWatcherCamera();

  // The view is the watcher's own (Start placed it), or the demo's eyes.
  bool Active() const { return FActive; }
  // The watcher's view from the pose of Eyes, the demo's user camera, at rest and holding nothing; a
  // flight of a route goes on from where it is.
  void Start(const cCamera& Eyes);
  // Back to the demo's eyes: what the watcher holds is let go.
  void Leave();
  // The keys, the mouse button and the joystick's levers held are let go (the keyboard went elsewhere);
  // the joystick's alone (its switch went off).
  void LetGo();
  void LetGoOfTheStick();
  // A route loaded anew: F6 waits for F5 to fly it. A flight going on ends.
  void NewRoute();
  // F5: the loaded route flown from its first checkpoint, from now on; nothing without checkpoints. F6
  // pauses a flight and resumes it.
  void FlyRoute();
  void PauseFlight();
  bool Flying() const { return Camera.RoutePlaying; }
  // A frame's time: the user camera's at the window's clock, and a video frame's, so that a film of a demo
  // flies its route at the pace F5 flies it.
  static constexpr double FrameMs = 20;
  // The frames of motion due after RealMs more of real time (a few at most: a stalled window does not
  // fling the camera); whether its pose changed since the last step.
  bool Step(double RealMs);
  // One frame's motion.
  void Frame() { Camera.Update(); }

  cCamera Camera;

 private:
  bool FActive = false;
  bool FFlightStarted = false;  // F5 flew the route loaded: F6 pauses and resumes it
  double FOwedMs = 0;
  TVertex FShownSrc, FShownDst;  // the pose at the last step
};
