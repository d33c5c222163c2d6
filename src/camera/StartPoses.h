// Where the two cameras start and the heights the user camera keeps between: the main window's set-up of
// its camera, shared with the tests that need the same camera.
#pragma once

#include "camera/cCamera.h"

inline constexpr TCamDef UserStart{{0, -2000, 500}, -3, 0, 300};
inline constexpr TCamDef FixedStart{{1500, 1500, 500}, -5, 225, 300};
inline constexpr double CameraFloor = 50;     // above the floor
inline constexpr double CameraCeiling = 975;  // below the ceiling

// Both cameras at their start, the user camera between floor and ceiling.
inline void SetUpStartPoses(cCamera& Cam) {
  Cam.Init(UserStart, FixedStart);
  Cam.Floor = CameraFloor;
  Cam.UseFloor = true;
  Cam.Ceiling = CameraCeiling;
  Cam.UseCeiling = true;
}
