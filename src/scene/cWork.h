// The five targets: their physics on the timer thread, shooting, and the score. The target records and the
// score are guarded by the scene lock; the window thread draws from copies.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/Random.h"
#include "render/SceneLock.h"
#include "render/SceneTypes.h"

class cCamera;
class cEffect;

// One target.
struct TObj {
  TVertex Pos;
  TVertex Del;     // change of Pos in one motion step
  double Gra = 0;  // gravity: taken from Del.Z in each motion step while gravity is on
  double Rad = 0;
  TGlColor Col_RGBA;  // thread, score line, fireballs and hit flashes
  TGLVectorf3 Col_Ambient;
  TGLVectorf3 Col_Diffuse;
  uint32_t ObjDL = 0;
  std::string Text;
  uint32_t Points = 0;  // hits scored on this target
};

// One line of the score: where, in which colour, what.
struct TScoreLine {
  int X = 0, Y = 0;
  TGlColor Colour;
  std::string Text;
};

// The shots a new game starts with.
inline constexpr uint32_t StartShots = 100;

class cWork {
 public:
  // The targets live under Lock; they draw from Random, shoot from Camera and make Effect's particles.
  cWork(TSceneMutex& Lock, TRandom& Random, cCamera& Camera, cEffect& Effect);
  // Waits for an update still running, then frees the targets.
  virtual ~cWork();
  cWork(const cWork&) = delete;
  cWork& operator=(const cWork&) = delete;

  // Places the five targets at random.
  void Init();
  // The targets' spheres: made with a new context current, freed before it goes.
  void MakeGlObjects();
  void FreeGlObjects();
  // One tick: hits, pulls and contacts, walls, gravity, friction, then the joystick buttons.
  void Update();
  // Window thread, rendering context current.
  void Draw() const;
  void DrawPoints() const;
  // The score as DrawPoints prints it on a panel H pixels high: shots left, a line per target, the total.
  std::vector<TScoreLine> ScoreLines(int H) const;
  // A shot from the user camera, or a dud when none is left. Either thread.
  void Shot();
  void ResetPoints();

  TObj* AddTarget(uint8_t Index, double X, double Y, double Z, double DX, double DY, double DZ);
  void MoveTarget(TObj& T) const;

  std::vector<std::unique_ptr<TObj>> ObjList;  // guarded by the scene lock
  double cnt = 0;                              // nothing reads it
  double angh = 0, angv = 0, dist = 0;         // scratch of the pair step
  std::atomic<bool> Pause{false};
  std::atomic<bool> Updating{false};
  std::atomic<bool> GFloor{false};    // gravity
  uint32_t Btn1Cnt = 0, Btn2Cnt = 0;  // joystick debounce, timer thread
  uint32_t Shots = StartShots;        // guarded by the scene lock
  // Called on the timer thread just before a shot of the joystick's first button, for the window to
  // show the sight and end the overlay's hint. Set before the frame clock starts.
  std::function<void()> OnJoystickShot;

 private:
  TSceneMutex& FLock;
  TRandom& FRandom;
  cCamera& FCamera;
  cEffect& FEffect;

  void HitStep();
  void MotionStep();
  void JoystickStep();
};
