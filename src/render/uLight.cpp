#include "render/uLight.h"

namespace {
void SetRgb(float (&Rgb)[3], const TVertex& V) {
  Rgb[0] = float(V.X);
  Rgb[1] = float(V.Y);
  Rgb[2] = float(V.Z);
}
}  // namespace

void TLightTable::ResetLights() {
  std::lock_guard lock(FMutex);
  for (TLightState& Light : FTable) Light = TLightState{};
}

void TLightTable::SetLightOn(uint8_t N, bool On) {
  std::lock_guard lock(FMutex);
  FTable[N % LightCount].On = On;
}

bool TLightTable::GetLightOn(uint8_t N) const {
  std::lock_guard lock(FMutex);
  return FTable[N % LightCount].On;
}

void TLightTable::SetLightPosition(uint8_t N, const TVertex& V) {
  std::lock_guard lock(FMutex);
  float(&P)[4] = FTable[N % LightCount].Position;
  P[0] = float(V.X);
  P[1] = float(V.Y);
  P[2] = float(V.Z);
  P[3] = 1;
}

void TLightTable::SetLightDirection(uint8_t N, const TVertex& V) {
  std::lock_guard lock(FMutex);
  SetRgb(FTable[N % LightCount].Direction, V);
}

void TLightTable::SetLightSpecular(uint8_t N, const TVertex& V) {
  std::lock_guard lock(FMutex);
  SetRgb(FTable[N % LightCount].Specular, V);
}

void TLightTable::SetLightDiffuse(uint8_t N, const TVertex& V) {
  std::lock_guard lock(FMutex);
  SetRgb(FTable[N % LightCount].Diffuse, V);
}

void TLightTable::SetLightAmbient(uint8_t N, const TVertex& V) {
  std::lock_guard lock(FMutex);
  SetRgb(FTable[N % LightCount].Ambient, V);
}

TLightState TLightTable::GetLightState(uint8_t N) const {
  std::lock_guard lock(FMutex);
  return FTable[N % LightCount];
}

void TLightTable::SetLightState(uint8_t N, const TLightState& State) {
  std::lock_guard lock(FMutex);
  FTable[N % LightCount] = State;
}
