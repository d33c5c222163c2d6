/*
 * Holds the settings of the scene's lights in one table that several threads may use, each read or
 * write made under the table's own mutex. A light number is taken modulo LightCount, so 9 reaches
 * light 1 instead of running past the table.
 */
#include "render/uLight.h"

void TLightTable::SetColour(uint8_t N, float (TLightState::*Rgb)[3], const TVertex& V) {
  std::lock_guard lock(FMutex);
  float(&C)[3] = FTable[N % LightCount].*Rgb;
  C[0] = float(V.X);
  C[1] = float(V.Y);
  C[2] = float(V.Z);
}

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
  // In OpenGL a w of 1 makes this a lamp at a place; w = 0, as after a reset, means a direction.
  P[3] = 1;
}

// Takes no lock here: SetColour locks FMutex, and a std::mutex must not be locked twice by one
// thread.
void TLightTable::SetLightDirection(uint8_t N, const TVertex& V) {
  SetColour(N, &TLightState::Direction, V);
}

void TLightTable::SetLightSpecular(uint8_t N, const TVertex& V) {
  SetColour(N, &TLightState::Specular, V);
}

void TLightTable::SetLightDiffuse(uint8_t N, const TVertex& V) {
  SetColour(N, &TLightState::Diffuse, V);
}

void TLightTable::SetLightAmbient(uint8_t N, const TVertex& V) {
  SetColour(N, &TLightState::Ambient, V);
}

TLightState TLightTable::GetLightState(uint8_t N) const {
  std::lock_guard lock(FMutex);
  return FTable[N % LightCount];
}

void TLightTable::SetLightState(uint8_t N, const TLightState& State) {
  std::lock_guard lock(FMutex);
  FTable[N % LightCount] = State;
}
