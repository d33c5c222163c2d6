// The land's part of the simulation: its frame counters and the wire-frame wish.
#include "scene/cLand.h"

void cLand::Update() {
  // Plain counters that may wrap: an angle in degrees and a remainder by 12 stay valid when they do.
  FreeCnt = int32_t(uint32_t(FreeCnt) + 1);
  if (!Pause) CubeCnt = int32_t(uint32_t(CubeCnt) + 1);
}

void cLand::SetWireFrame(bool Value) {
  FWireFrame = Value;
}
