// OpenGL following the program's copy of the lights.
#include "render/OpenGL.h"
#include "render/uLight.h"

namespace {
GLenum LightName(uint8_t N) {
  return GLenum(GL_LIGHT0 + N);
}

bool IsLightEnabled(uint8_t N) {
  return glIsEnabled(LightName(N)) == GL_TRUE;
}

void SwitchGlLight(uint8_t N, bool On) {
  if (On)
    glEnable(LightName(N));
  else
    glDisable(LightName(N));
}
}  // namespace

void ApplyLights(const TLightTable& Lights) {
  for (uint8_t N = 0; N < LightCount; ++N) {
    // One consistent copy per light, so the timer thread never waits for OpenGL.
    const TLightState Light = Lights.GetLightState(N);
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

void ApplyLightDirection(const TLightTable& Lights, uint8_t N) {
  const TLightState Light = Lights.GetLightState(N);
  glLightfv(LightName(N), GL_SPOT_DIRECTION, Light.Direction);
}
