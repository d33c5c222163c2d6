// A demo as text: the scene's start state, then every tick, frame and input in the order they reached
// the scene, with a digest of the state every second. docs/demo-format.md describes the lines. Any thread;
// nothing here touches the scene.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "camera/RouteLine.h"
#include "camera/StartPoses.h"
#include "camera/cCamera.h"
#include "render/uLight.h"
#include "scene/cEffect.h"

// The first line of every demo the program writes, and of those it still reads (format 1: no fixed
// camera, no random numbers drawn at the start, no states among the events).
inline constexpr char DemoFormatLine[] = "Virelune demo 2";
inline constexpr char DemoFormat1Line[] = "Virelune demo 1";
// A full state follows every tenth digest: a replay that goes its own way names what differs there.
inline constexpr int DigestsPerState = 10;
// A demo larger than this is refused before it is read: an hour of play is a few megabytes.
inline constexpr size_t MaxDemoBytes = size_t(64) << 20;
// The most events a demo holds: some two hours of play, at about 250 events a second (a frame, its ticks
// and a joystick reading every 10 ms).
inline constexpr size_t MaxDemoEvents = 1'800'000;
// The most play a demo holds (the events' limit ends it sooner but for a demo of ticks and frames alone),
// and the most time it may pass without a frame or a digest (the window's thread held up that long).
inline constexpr int64_t MaxDemoSeconds = 5 * 3600;
inline constexpr int64_t MaxSecondsWithoutFrame = 60;
inline constexpr char DemoExtension[] = ".vdemo";
// Whether a file's name ends in the demos' extension, in any case.
bool IsDemoFileName(const std::string& FileName);
// The lights a demo carries: the room's, the camera's, the shot's and the fire's.
inline constexpr int DemoLights = 4;

// A target as the simulation moves it.
struct TTargetState {
  TVertex Pos, Del;
  double Gra = 0;
  uint32_t Points = 0;
};

// The flown route: its checkpoints and where a flight along them stands.
struct TRouteState {
  std::vector<TRteInfo> Checkpoints;
  int Ptr = 0;
  TVertex RteSrcMod, RteDst, RteDstMod;
  bool Loaded = false, Playing = false, Display = false;
};

// The user camera and its steering.
struct TCameraState {
  TVertex Src, Dst, Mdl, Dir;
  double AngV = 0, AngH = 0, Dist = 0;
  int VelFw = 0, VelLt = 0, VelVt = 0;
  bool KeyUp = false, KeyDw = false, KeyLf = false, KeyRg = false, TrackMouse = false;
  int MouX = 0, MouY = 0, MouZ = 0;
  double JoyX = 0, JoyY = 0, JoyZ = 0, JoyR = 0;
  bool Button1 = false, Button2 = false;
  bool FixedCam = false, JoyEnabled = false;
  TCamDef Fixed = FixedStart;  // the fixed camera (a demo of format 1 was recorded with it at its start)
  TCameraPose Pose;            // the pose a shot fires from
  TRouteState Route{};
};

// Everything the simulation goes on from: the random numbers are Seed's after Draws numbers.
struct TSceneSnapshot {
  uint32_t Seed = 0;
  uint64_t Draws = 0;
  std::vector<TTargetState> Targets;
  std::vector<TEff> Particles;  // the living ones, oldest first
  TLightState Lights[DemoLights];
  uint32_t Shots = 0, Btn1Cnt = 0, Btn2Cnt = 0, EffectFreeCnt = 0;
  int32_t LandFreeCnt = 0, CubeCnt = 0;
  bool WorkPause = false, EffectPause = false, LandPause = false, GFloor = false;
  bool ShowSight = false, WireFrame = false, HintDone = false;
  TCameraState Camera;
};

// One thing that reached the scene.
struct TDemoEvent {
  enum class EKind : uint8_t {
    Ticks,      // A ticks of the timer
    Frame,      // one frame
    KeyDown,    // A the key, B the shift state; C for a light or wire-frame key: 2 on, 1 off, 0 nothing
    KeyUp,      // A the key, B the shift state
    MouseDown,  // A, B the place, C the shift state
    MouseMove,  // A, B the place, C the shift state
    MouseUp,    // C the shift state
    Wheel,      // A the camera's wheel steps
    Joystick,   // Joy
    Route,      // the flown route became Route (a route file loaded, a checkpoint taken back)
    Digest,     // Digest of the state after the ticks so far
    State,      // the full State after the ticks so far, after every tenth digest
  } Kind = EKind::Frame;
  int32_t A = 0, B = 0, C = 0;
  TJoyReading Joy{};
  std::shared_ptr<const TRouteState> Route{};  // shared: a demo holds many events and few routes
  uint64_t Digest = 0;
  std::shared_ptr<const TSceneSnapshot> State{};
};

struct TDemo {
  int Format = 2;
  std::string Program;    // the program and version that recorded it
  uint32_t TickMs = 10;   // the timer's period
  uint32_t FrameDiv = 2;  // ticks a frame is due
  TSceneSnapshot Start;
  std::vector<TDemoEvent> Events;
  int64_t Ticks = 0;  // the ticks of all Ticks events
  // The file ended before the demo's end (the program stopped while it recorded, the disk ran full): the
  // events are those up to the last digest, Ticks theirs.
  bool CutShort = false;
};

// The digest of a state: FNV-1a (64 bits) over the little-endian bytes of every value, the same on every
// machine; docs/demo-format.md gives the order (the targets first: what a difference most likely starts
// from).
uint64_t StateDigest(const TSceneSnapshot& State);
// The first value that differs, by name: "target 3's position, x 12.5 recorded, 12.6 now"; empty when
// none does.
std::string FirstDifference(const TSceneSnapshot& Recorded, const TSceneSnapshot& Now);

// The lines up to and including "events": the header and the start state.
std::string DemoHeaderText(const std::string& Program, uint32_t TickMs, uint32_t FrameDiv,
                           const TSceneSnapshot& Start);
// One event's line (a Route event: its lines).
std::string DemoEventText(const TDemoEvent& Event);
// The last line, that says the demo is whole.
std::string DemoEndText(int64_t Ticks);

// Reads a demo from its text. Throws std::runtime_error "line N: <why>" for the first line that is not
// as written, a format of another version, a number out of its range, a header cut short. A text that
// ends among the events is a demo cut short: read up to its last digest.
TDemo ParseDemo(const std::string& Text);
// Reads a demo file: "The demo "<name>" cannot be read: <why>" when it cannot be, the line named.
TDemo ReadDemoFile(const std::string& FileName);

// The ticks between two digests: one second.
uint32_t TicksPerDigest(uint32_t TickMs);
// A play time as "m:ss".
std::string DemoClockText(int64_t Ticks, uint32_t TickMs);
