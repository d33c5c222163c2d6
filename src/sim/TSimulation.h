// The simulation: the user and fixed cameras' motion and the flown route, the room's counters, the
// targets, the particles, the program's copy of the lights and the random numbers; the one door for
// input, the tick, the frame's step, the snapshot and the digest. No toolkit, no OpenGL, no clock: the same
// start and inputs give the same bits on every machine. The window, a recording, the demo player, the
// benchmark and the tests each hold one and step it; drawing only reads it.
//
// Threads: the timer thread may tick while the window thread steps frames and applies input. What both
// touch is guarded by Lock (the target and particle lists, the score); the cameras and the route are the
// window thread's (the timer thread reads only the shot's pose, under a leaf lock of its own, and the
// atomic flags); the light table has a leaf lock of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "camera/cCamera.h"
#include "demo/DemoFile.h"
#include "render/Random.h"
#include "render/SceneLock.h"
#include "render/uLight.h"
#include "scene/cEffect.h"
#include "scene/cLand.h"
#include "scene/cWork.h"

class TDemoRecorder;

class TSimulation {
 public:
  // The scene as the program starts: both cameras at their start, the lights' wishes, the five targets
  // placed from Seed. The camera looks for no joystick: the window that steers with one tells it when.
  explicit TSimulation(uint32_t Seed);
  ~TSimulation();
  TSimulation(const TSimulation&) = delete;
  TSimulation& operator=(const TSimulation&) = delete;

  // One tick of the timer: the targets, then the particles, as one step under the lock. Any thread.
  void Tick();
  // What one frame changes: the dead particles go, the camera moves (or flies its route), the camera
  // light follows it, the room's counters step; while a demo records, the digest of a second's ticks
  // done since the last frame follows. Window thread.
  void Frame();
  // Input as it happens: applied and, while a demo records, written. The light and wire-frame keys are
  // decided here, from the simulation's own wishes, and the record says which way they went.
  void Input(const TDemoEvent& Event);
  // A demo's input as it was recorded (the clock's events and digests are the player's).
  void Replay(const TDemoEvent& Event);

  // Everything the simulation goes on from, and back (a demo's start, its states, a seek).
  TSceneSnapshot Snapshot() const;
  // Throws, changing nothing, when the snapshot's targets are not this scene's.
  void Restore(const TSceneSnapshot& Snapshot);
  // The flown route as it stands, and back.
  TRouteState Route() const;
  void SetRoute(const TRouteState& Route);
  // A digest of all the state the snapshot holds, over little-endian bytes: the same on every machine.
  uint64_t Digest() const;

  // Demo recording: from now on every tick, frame and input is written to Recorder, which starts with
  // the state as it is (the random numbers reseeded from Seed). Window thread.
  void StartRecording(std::unique_ptr<TDemoRecorder> Recorder, const std::string& Program, uint32_t TickMs,
                      uint32_t FrameDiv, uint32_t Seed);
  // Ends it with a last digest; the recorder is the caller's to finish. Window thread.
  std::unique_ptr<TDemoRecorder> StopRecording();
  const TDemoRecorder* Recorder() const { return FRecorder.get(); }
  TDemoRecorder* Recorder() { return FRecorder.get(); }  // written out by the window thread

  mutable TSceneMutex Lock;
  TLightTable Lights;
  TRandom Random;
  cCamera Camera;
  cLand Land;
  cEffect Effect;
  cWork Work;
  // Set at the first shot, sight toggle or help: the overlay's hint shows until then.
  std::atomic<bool> HintDone{false};

 private:
  void Apply(const TDemoEvent& Event);
  void KeyDown(uint16_t Key, TShiftState Shift, int SwitchTo);
  void ShowSightAndEndHint();

  std::unique_ptr<TDemoRecorder> FRecorder;  // set and reset under Lock
  bool FDigestOwed = false;                  // a second of ticks is done: its digest follows the next frame
};
