/*
 * Records solids as capsules and tests a ball against them by the distance from its centre to each
 * capsule's axis. FrameSolids hands every caller the same record, so Clear has to come before a
 * frame's first addition, and a query sees only what was added until then.
 */
#include "render/DrawnSolids.h"

#include <algorithm>
#include <cmath>

namespace {
double Dot(const TVertex& A, const TVertex& B) {
  return A.X * B.X + A.Y * B.Y + A.Z * B.Z;
}
TVertex Minus(const TVertex& A, const TVertex& B) {
  return {A.X - B.X, A.Y - B.Y, A.Z - B.Z};
}

// The distance from P to the nearest point of the segment from A to B.
double DistanceToSegment(const TVertex& P, const TVertex& A, const TVertex& B) {
  const TVertex Along = Minus(B, A), ToP = Minus(P, A);
  const double Length2 = Dot(Along, Along);
  // Clamping keeps the nearest point on the segment: for A = (0, 0, 0), B = (10, 0, 0) and P =
  // (13, 4, 0), T goes from 1.3 to 1 and the distance is 5. A segment of no length would divide by
  // zero, so A itself is used.
  const double T = Length2 > 0 ? std::clamp(Dot(ToP, Along) / Length2, 0.0, 1.0) : 0.0;
  const TVertex Nearest{A.X + T * Along.X, A.Y + T * Along.Y, A.Z + T * Along.Z};
  const TVertex Gap = Minus(P, Nearest);
  return std::sqrt(Dot(Gap, Gap));
}
}  // namespace

void TDrawnSolids::Clear() {
  FCapsules.clear();
  FUnplaced = false;
}

void TDrawnSolids::Add(const TVertex& A, const TVertex& B, double Radius) {
  FCapsules.push_back({A, B, Radius});
}

void TDrawnSolids::AddUnplaced() {
  FUnplaced = true;
}

bool TDrawnSolids::KeepsClear(const TVertex& Centre, double Reach, double Margin) const {
  if (FUnplaced) return false;
  // With no capsules this is true; a gap of exactly Margin is not clear.
  return std::all_of(FCapsules.begin(), FCapsules.end(), [&](const TCapsule& C) {
    return DistanceToSegment(Centre, C.A, C.B) > Reach + C.Radius + Margin;
  });
}

TDrawnSolids& FrameSolids() {
  static TDrawnSolids Solids;
  return Solids;
}
