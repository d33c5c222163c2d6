// What a frame has drawn into the depth buffer inside the room, each piece as a capsule around it: the
// points within a radius of a segment (a sphere is a segment of no length, a line one of no radius).
// Light added over the scene asks it whether a volume holds nothing solid. Window thread only.
#pragma once

#include <vector>

#include "render/SceneTypes.h"

class TDrawnSolids {
 public:
  void Clear();
  // Something solid within Radius of the segment from A to B.
  void Add(const TVertex& A, const TVertex& B, double Radius);
  // Something solid whose place in the world is not known (text laid out in window pixels): no volume is
  // clear of it.
  void AddUnplaced();
  // Whether the ball of Reach about Centre keeps more than Margin from everything added.
  bool KeepsClear(const TVertex& Centre, double Reach, double Margin) const;

 private:
  struct TCapsule {
    TVertex A, B;
    double Radius;
  };
  std::vector<TCapsule> FCapsules;
  bool FUnplaced = false;
};

// The record of the frame being drawn: cleared before the scene is drawn, filled by what draws it.
TDrawnSolids& FrameSolids();
