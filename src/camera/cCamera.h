// The user camera, moved by the steering and flown along routes, and the fixed camera in the corner.
// Window thread, except SharedPose and the atomic flags, which the timer thread may use; the simulation's
// lock guards the steering's fields that the input door and the frame change.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "camera/InputCodes.h"
#include "camera/RouteLine.h"
#include "platform/JoystickRecords.h"
#include "platform/TextLinesFile.h"
#include "render/SceneTypes.h"

// Defines a camera.
struct TCamDef {
  TVertex Src;
  double AngV = 0;  // tilt, degrees, positive upwards
  double AngH = 0;  // heading, degrees from +Y towards +X
  double Dist = 0;  // from the position to the target point
};

// Input state that the steering fills and Update reads.
struct TCtrl {
  bool KeyUp = false, KeyDw = false, KeyLf = false, KeyRg = false;
  bool TrackMouse = false;
  int MouX = 0, MouY = 0, MouZ = 0;
  double JoyX = 0, JoyY = 0, JoyZ = 0, JoyR = 0;  // 0 means centred
  // Pressed and not yet handled; the target update on the timer thread consumes them.
  std::atomic<bool> Button1{false}, Button2{false};
};

struct TJoy {
  bool Initialized = false;
  bool Enabled = false;
  bool Error = false;                                   // once a query failed it stays on
  std::chrono::steady_clock::time_point NextCapture{};  // no capture is tried before
  TJoyCaps Caps;
  TJoyInfoEx InfoEx;
};

// One reading of the joystick as the steering uses it: the levers -0.5..0.5, the throttle 0..1 (each
// absent on a device without it), the buttons' bits and the hat (JOY_POVCENTERED when centred or absent).
struct TJoyReading {
  double X = 0, Y = 0;
  std::optional<double> Z, R;
  uint32_t Buttons = 0;
  uint32_t POV = 0xFFFF;
  bool operator==(const TJoyReading&) const = default;
};

// What a shot fired from the timer thread needs of the user camera.
struct TCameraPose {
  TVertex Src, Dir;
};

class cCamera {
 public:
  // When the joystick is first looked for: at once (JoyInitialize), or at the first JoyWatchDevices, which
  // a window calls once its first frame is on the screen (starting the joystick library takes a tenth of
  // the window's start); or never, for a camera that another one's device steers (JoyApply).
  enum class EJoystickLook { Now, AtFirstWatch, Never };
  // No OpenGL here: the lists follow the rendering context.
  explicit cCamera(EJoystickLook Look = EJoystickLook::Now);
  virtual ~cCamera();
  cCamera(const cCamera&) = delete;
  cCamera& operator=(const cCamera&) = delete;

  // The marker's display lists: made with a new context current, freed before it goes.
  void MakeGlObjects();
  void FreeGlObjects();
  void Init(TCamDef User, TCamDef Fixed);
  void ResetPos();
  // At rest: no speed in any direction.
  void StopMoving() { VelFw = VelLt = VelVt = 0; }
  void CalcUserDest();
  void CalcFixedDest();
  void Update();
  void GlLocate() const;
  // The view's own: the user camera's pose marker while the fixed camera views, and the route's checkpoints.
  void Draw() const;
  // The user camera's pose as the scene shows it, in the marker's material.
  void DrawMarker() const;

  // Steering: the arrow keys set velocity flags, drags turn and lift, the wheel lifts. They change
  // velocities and angles only; Update moves the camera at the next frame.
  void KeyDown(uint16_t Key, TShiftState Shift);
  void KeyUp(uint16_t Key, TShiftState Shift);
  void MouseDown(int X, int Y, TShiftState Shift);
  void MouseUp(TShiftState Shift);
  void MouseMove(int x, int y, TShiftState Shift);
  void MouseWheel(int Delta);

  // Joystick steering: JoyInitialize opens joystick 1 once; JoyDoMove reads it and applies it, every
  // 10 ms while the window runs. Without a joystick, or once a read failed, Joy.Error is set and
  // nothing moves. JoyWatchDevices, called before each JoyDoMove, captures a joystick plugged in while
  // none is captured or the captured one has failed; while one works, other devices change nothing. A
  // device that is listed but cannot be opened is tried again once a second, not at every call. A device
  // captured anew centres the steering's levers, unless the steering is kept (a demo played holds its own).
  enum class ESteering { Centred, Kept };
  void JoyInitialize(ESteering Steering = ESteering::Centred);
  void JoyWatchDevices(ESteering Steering = ESteering::Centred);
  void JoyDoMove();
  // JoyDoMove's two halves: the device's reading (none while no joystick steers), and what a reading does
  // to the camera. A device that is gone reads as centred. JoyReadDevice reads the captured device whether
  // this camera's switch is on or not.
  std::optional<TJoyReading> JoyRead();
  std::optional<TJoyReading> JoyReadDevice();
  void JoyApply(const TJoyReading& Reading);

  // Routes. The file operations throw with the message for the user when a file cannot be read or
  // written or a number is bad; the route read up to that line stays.
  // LoadRoute returns the file's text as it read it (nothing when there is no file).
  TTextLines LoadRoute(const std::string& FileName);
  void DestroyRoute();
  void PlayRoute();
  void AddRoutePt(const std::string& FileName);
  // The route, now read completely, becomes Checkpoints while playback goes on where it stands: a flight
  // to a checkpoint that is gone goes on to the last one.
  void ReplaceRoute(std::vector<TRteInfo> Checkpoints);

  // The pose as of the last CalcUserDest. Any thread.
  TCameraPose SharedPose() const;
  // Puts back a pose SharedPose returned (a demo's start). Any thread.
  void RestoreSharedPose(const TCameraPose& Pose);

  uint32_t SphereDL = 0;
  uint32_t ArrowDL = 0;
  std::vector<std::unique_ptr<TRteInfo>> Route;
  int RoutePtr = 0;
  // The checkpoints a flight has passed: RoutePtr, which steps on to the start after the last.
  int RouteProgress() const { return std::min(RoutePtr, int(Route.size())); }
  TVertex RteSrcMod, RteDst, RteDstMod;
  TCamDef UserIni, FixedIni;
  TVertex Src, Dst, Mdl, Dir;
  double AngV = 0, AngH = 0, Dist = 0;
  int VelFw = 0;  // tenths of a unit per frame
  int VelLt = 0;  // tenths of a unit per frame, positive moves right
  int VelVt = 0;  // twentieths of a unit per frame, positive moves up
  TCtrl Ctrl;
  double Floor = 0;
  bool UseFloor = false;
  double Ceiling = 0;
  bool UseCeiling = false;
  std::atomic<bool> FixedCam{false};
  TCamDef Fixed;
  TVertex FixedDst;
  TJoy Joy;
  bool RouteDisplay = false;
  bool RoutePlaying = false;
  bool RouteLoaded = false;
  // Past its last checkpoint a flight starts over; unset, it ends there and the camera stays.
  bool RouteLoops = true;

 private:
  void ApplyHeightLimits();
  EJoystickLook FJoystickLook;
  void Climb(int64_t Step);
  static constexpr int64_t MaxClimbSpeed = 1'000'000;
  void StepRoute();
  void DrawRoute() const;
  // A pose as the scene shows it: a line from the eye (yellow) to the aim (cyan), and the arrow on the
  // aim turned by the two angles, drawn in the colour or material the caller has set.
  void DrawPoseMarker(const TVertex& From, const TVertex& To, double Heading, double Tilt) const;

  mutable std::mutex FPoseMutex;  // a leaf lock: the timer thread's shot reads the pose under the scene lock
  TCameraPose FSharedPose;
};
