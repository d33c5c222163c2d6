// The fixed scenery: textured floor and ceiling slabs, corner posts, a turning cube and the ground mark
// under the user camera, plus the 2D overlay of heading, position and frame time drawn over the scene.
// Window thread, with the rendering context current; ShowSight may also be set by the timer thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class cCamera;

class cLand {
 public:
  cLand() = default;
  virtual ~cLand() = default;
  cLand(const cLand&) = delete;
  cLand& operator=(const cLand&) = delete;

  // The floor's and the cube's textures and every display list: made with a new context current, freed
  // before it goes.
  void MakeGlObjects();
  void FreeGlObjects();
  // One frame: FreeCnt always, CubeCnt only while not paused.
  void Update();
  // The room, and the ground mark under the user camera.
  void Draw(const cCamera& Camera) const;
  // Takes the last frame's drawing time (ms) into the overlay's 12-frame window, which closes when FreeCnt
  // is a multiple of 12. Once per frame event, before the frame is drawn; a repaint between frames must
  // not move the window.
  void StepFrameTimeWindow(double FrameTime);
  // The overlay for the view from Camera, in window pixels over the drawing panel, with the sight while
  // Sight, the one-line hint while ShowHint and a note under the position when there is one; leaves
  // matrices, lighting and depth test as found.
  void DrawPositionInfo(const cCamera& Camera, bool Sight, bool ShowHint, const std::string& Note = {}) const;

  // Whether the scene is drawn as lines: a wish of the simulation's, which each frame gives OpenGL.
  bool WireFrame() const { return FWireFrame; }
  void SetWireFrame(bool Value);

  uint32_t MarkPointDL = 0;
  uint32_t FloorDL = 0;
  uint32_t FloorTex = 0;
  uint32_t FrameDL = 0;
  uint32_t ArrowDL = 0;
  uint32_t SightDL = 0;
  int32_t FreeCnt = 0;  // frames since creation, also while paused
  int32_t CubeCnt = 0;  // frames while not paused: the cube's angle in degrees
  uint32_t Cube1Tex = 0;
  uint32_t Cube2Tex = 0;
  uint32_t CubeDL = 0;
  double FrmTimeMax = 0;  // peak frame time of the running 12-frame window, ms
  double FrmTimeShw = 0;  // frame time on show, ms
  bool Pause = false;
  std::atomic<bool> ShowSight{false};  // the sight and the score are shown

 private:
  bool FWireFrame = false;
};

// The compass-point name the overlay shows for a heading: "N", "NE", ... "NW".
const char* CompassPointOf(double AngH);

// The overlay's frame time: "2.5ms" above one millisecond, else in microseconds ("250.0µs").
std::string FrameTimeText(double Milliseconds);
