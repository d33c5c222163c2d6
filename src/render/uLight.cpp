#include "render/uLight.h"

#include <mutex>

#include "render/OpenGL.h"

namespace {
// A leaf lock: nothing else is taken while it is held, so callers may hold the scene lock.
std::mutex TableMutex;
TLightState Table[LightCount];

void SetRgb(float (&Rgb)[3], const TVertex& V) {
  Rgb[0] = float(V.X);
  Rgb[1] = float(V.Y);
  Rgb[2] = float(V.Z);
}

GLenum LightName(uint8_t N) {
  return GLenum(GL_LIGHT0 + N);
}

void SwitchGlLight(uint8_t N, bool On) {
  if (On)
    glEnable(LightName(N));
  else
    glDisable(LightName(N));
}
}  // namespace

void ResetLights() {
  std::lock_guard lock(TableMutex);
  for (TLightState& Light : Table) Light = TLightState{};
}

void SetLightOn(uint8_t N, bool On) {
  std::lock_guard lock(TableMutex);
  Table[N % LightCount].On = On;
}

bool GetLightOn(uint8_t N) {
  std::lock_guard lock(TableMutex);
  return Table[N % LightCount].On;
}

void SetLightPosition(uint8_t N, const TVertex& V) {
  std::lock_guard lock(TableMutex);
  float(&P)[4] = Table[N % LightCount].Position;
  P[0] = float(V.X);
  P[1] = float(V.Y);
  P[2] = float(V.Z);
  P[3] = 1;
}

void SetLightDirection(uint8_t N, const TVertex& V) {
  std::lock_guard lock(TableMutex);
  SetRgb(Table[N % LightCount].Direction, V);
}

void SetLightSpecular(uint8_t N, const TVertex& V) {
  std::lock_guard lock(TableMutex);
  SetRgb(Table[N % LightCount].Specular, V);
}

void SetLightDiffuse(uint8_t N, const TVertex& V) {
  std::lock_guard lock(TableMutex);
  SetRgb(Table[N % LightCount].Diffuse, V);
}

void SetLightAmbient(uint8_t N, const TVertex& V) {
  std::lock_guard lock(TableMutex);
  SetRgb(Table[N % LightCount].Ambient, V);
}

TLightState GetLightState(uint8_t N) {
  std::lock_guard lock(TableMutex);
  return Table[N % LightCount];
}

void SetLightState(uint8_t N, const TLightState& State) {
  std::lock_guard lock(TableMutex);
  Table[N % LightCount] = State;
}

bool IsLightEnabled(uint8_t N) {
  return glIsEnabled(LightName(N)) == GL_TRUE;
}

void ApplyLights() {
  for (uint8_t N = 0; N < LightCount; ++N) {
    // One consistent copy per light, so the timer thread never waits for OpenGL.
    const TLightState Light = GetLightState(N);
    const bool Enabled = IsLightEnabled(N);
    // The table already holds the wish; writing it back could undo a newer one from the timer thread.
    if (Light.On != Enabled) SwitchGlLight(N, Light.On);
    if (!Light.On) continue;
    const float Specular[4] = {Light.Specular[0], Light.Specular[1], Light.Specular[2], 1};
    const float Diffuse[4] = {Light.Diffuse[0], Light.Diffuse[1], Light.Diffuse[2], 1};
    const float Ambient[4] = {Light.Ambient[0], Light.Ambient[1], Light.Ambient[2], 1};
    glLightfv(LightName(N), GL_SPECULAR, Specular);
    glLightfv(LightName(N), GL_DIFFUSE, Diffuse);
    glLightfv(LightName(N), GL_AMBIENT, Ambient);
    glLightfv(LightName(N), GL_POSITION, Light.Position);
  }
}

void ApplyLightDirection(uint8_t N) {
  const TLightState Light = GetLightState(N);
  glLightfv(LightName(N), GL_SPOT_DIRECTION, Light.Direction);
}
