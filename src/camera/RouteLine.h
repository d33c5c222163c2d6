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

// One line of the route file as a checkpoint: the label, then eight numbers with "." or "," as decimal
// mark, blanks around fields ignored, fields after the ninth too. Throws std::runtime_error
// "'<field>' is not a valid floating point value" for a field that is not a finite number.
TRteInfo ParseRouteLine(std::string Line);
