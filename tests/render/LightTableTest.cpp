/*
 * Checks that the light table keeps switch, position, direction and colour per light, and that
 * GetLightState returns one consistent copy while another thread is writing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "render/Geometry.h"
#include "render/uLight.h"

namespace {

TEST(LightTable, ResetAndSetters) {
  TLightTable Lights;
  // Light 3 is altered first, so that the reset has something to undo.
  Lights.SetLightOn(3, true);
  Lights.SetLightDirection(3, MakeVertex(0, 0, -1));
  Lights.ResetLights();
  for (uint8_t N = 0; N < LightCount; ++N) {
    const TLightState L = Lights.GetLightState(N);
    EXPECT_FALSE(L.On);
    EXPECT_EQ(L.Position[3], 0);
    EXPECT_EQ(L.Direction[0], 1);
    EXPECT_EQ(L.Direction[2], 0);
    EXPECT_EQ(L.Diffuse[0], 0);
  }
  Lights.SetLightPosition(2, MakeVertex(-500, 0, 300));
  Lights.SetLightDiffuse(2, MakeVertex(0.25, 0.5, 1));
  Lights.SetLightOn(2, true);
  const TLightState L = Lights.GetLightState(2);
  EXPECT_TRUE(Lights.GetLightOn(2));
  EXPECT_EQ(L.Position[0], -500);
  EXPECT_EQ(L.Position[3], 1) << "always a positional light";
  EXPECT_EQ(L.Diffuse[1], 0.5f);
}

// The timer thread writes colours while the window thread copies them: a copy is never half written.
TEST(LightTable, CopiesAreNeverTorn) {
  TLightTable Lights;
  std::atomic<bool> Done{false};
  std::thread Writer([&] {
    for (int i = 0; i < 20000; ++i) {
      // All three channels get the same value, 0.5 or 1, so a copy mixing two writes shows up as
      // unequal channels.
      const double V = (i % 2) ? 1.0 : 0.5;
      Lights.SetLightDiffuse(2, MakeVertex(V, V, V));
    }
    Done = true;
  });
  int Torn = 0;
  while (!Done) {
    const TLightState L = Lights.GetLightState(2);
    if (L.Diffuse[0] != L.Diffuse[1] || L.Diffuse[1] != L.Diffuse[2]) ++Torn;
  }
  // The thread must be joined before Lights and Done, which it uses by reference, go out of scope.
  Writer.join();
  EXPECT_EQ(Torn, 0);
}

}  // namespace
