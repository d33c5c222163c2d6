// Records the demos kept with the tests anew: make_demo_fixtures tests/demos
// Run it only where the simulation was changed on purpose (the demos then go their own way).
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/sim/Sessions.h"

using namespace sessions;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_fixtures FOLDER\n");
    return 2;
  }
  const std::filesystem::path Folder = argv[1];
  const auto Make = [&](const char* Name, uint32_t Seed, const TScript& Script, int Frames,
                        const std::function<void(TSimulation&)>& Before, const TScript& BetweenTicks = {}) {
    const std::string File = (Folder / Name).string();
    std::filesystem::remove(File);
    TSimulation Sim(Seed);
    Before(Sim);
    Record(Sim, File, Script, Frames, Seed, BetweenTicks);
    std::printf("%s\n", File.c_str());
  };
  // Flying with keys, mouse and wheel; lights, wire frame, pause, gravity, the fixed camera and back.
  Make("fly-and-look.vdemo", 101, FlyAndLook, 1500, [](TSimulation& Sim) {
    Sim.Input(Key(EKind::KeyDown, VK::Up));
    Play(
        Sim, [](TSimulation&, int) {}, 10);
  });
  // Shots from close by a target, hits, returned shots, splashes, and 200 fireballs alive throughout.
  Make("shots-and-hits.vdemo", 202, ShootAtTargets, 1500, [](TSimulation& Sim) {
    FaceTarget(Sim, 0, 150);
    AddFireballs(Sim, 200);
  });
  // A joystick: levers, throttle, rudder, hat, buttons held (shots, the fixed camera, climbing, turning).
  // Read between the ticks, as the window's poll does.
  Make(
      "joystick.vdemo", 303, [](TSimulation&, int) {}, 1500,
      [](TSimulation& Sim) { FaceTarget(Sim, 2, 300); }, SteerByJoystick);
  // A route loaded, shown and flown, paused and resumed, with shots on the way.
  Make(
      "route-flight.vdemo", 404,
      [](TSimulation& Sim, int F) {
        FlyARoute(Sim, F);
        ShootAtTargets(Sim, F);
      },
      1500, [](TSimulation&) {});
  return 0;
}
