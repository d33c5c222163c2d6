// One checkpoint of a camera route and its line in the route file. Any thread.
#pragma once

#include <string>

#include "render/SceneTypes.h"

// One route checkpoint: a complete pose of the user camera with its label.
struct TRteInfo {
  std::string Name;
  TVertex Src, Dst;
  double AngH = 0, AngV = 0;
};

// The largest magnitude of the scene's numbers, a route's among them: a demo holds every route flown, and
// every value of the scene, within it. The room spans a few thousand units.
inline constexpr double MaxSceneMagnitude = 1e15;

// One line of the route file as a checkpoint: the label, then eight numbers with "." or "," as decimal
// mark, blanks around fields ignored, fields after the ninth too. Throws std::runtime_error
// "'<field>' is not a valid floating point value" for a field that is not a finite number, and
// "'<field>' is beyond the scene's numbers (±1e15)" for one of a larger magnitude.
TRteInfo ParseRouteLine(std::string Line);
