// The program's copy of OpenGL's eight lights: on/off wishes, positions, spot directions and colours.
// The table is the simulation's; OpenGL follows it at ApplyLights.
#pragma once

#include <cstdint>
#include <mutex>

#include "render/SceneTypes.h"

inline constexpr int LightCount = 8;

// The four lights the scene uses: the room's light ("ambient light" to the user, key K), the spot at the
// user camera (key L), and the lights that follow the newest shot and the oldest fireball.
inline constexpr uint8_t AmbientLight = 0, CameraLight = 1, ShotLight = 2, FireLight = 3;

// What the tables hold for one light; positions carry w = 1 once set.
struct TLightState {
  bool On = false;
  float Position[4] = {0, 0, 0, 0};
  float Direction[3] = {1, 0, 0};
  float Specular[3] = {0, 0, 0};
  float Diffuse[3] = {0, 0, 0};
  float Ambient[3] = {0, 0, 0};
};

// Any thread: a leaf lock of its own, which callers may take inside the scene lock.
class TLightTable {
 public:
  void ResetLights();
  void SetLightOn(uint8_t N, bool On);
  bool GetLightOn(uint8_t N) const;
  void SetLightPosition(uint8_t N, const TVertex& V);
  void SetLightDirection(uint8_t N, const TVertex& V);
  void SetLightSpecular(uint8_t N, const TVertex& V);
  void SetLightDiffuse(uint8_t N, const TVertex& V);
  void SetLightAmbient(uint8_t N, const TVertex& V);
  TLightState GetLightState(uint8_t N) const;
  // Puts back a state GetLightState returned (a demo's start).
  void SetLightState(uint8_t N, const TLightState& State);

 private:
  // One of a light's three-part values: its direction or a colour.
  void SetColour(uint8_t N, float (TLightState::*Rgb)[3], const TVertex& V);

  mutable std::mutex FMutex;
  TLightState FTable[LightCount];
};

// Window thread only, with the context current.
void ApplyLights(const TLightTable& Lights);
void ApplyLightDirection(const TLightTable& Lights, uint8_t N);
