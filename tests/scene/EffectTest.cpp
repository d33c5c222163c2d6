/*
 * Drives the particle list tick by tick and checks movement, ageing, splashes, removal and the two
 * lights that follow particles. A test creates particles, calls Update once per tick and inspects
 * copies taken under the scene lock. Dead particles stay in the list, marked Dead, until CleanDied
 * removes them, which is why several tests look for the Dead kind rather than a shorter list. The
 * last test runs creation, update and removal from two threads at once.
 */
#include "scene/cEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "render/SceneLock.h"
#include "render/uLight.h"

namespace {

constexpr TGlColor kWhite{1, 1, 1, 1};

class Effects : public ::testing::Test {
 protected:
  // Copies the particles themselves while holding the lock, so tests can read them after it is
  // released, even if the list changes meanwhile.
  std::vector<TEff> Snapshot() {
    SceneGuard G(Lock);
    std::vector<TEff> Copy;
    for (const auto& P : Fx.ObjList) Copy.push_back(*P);
    return Copy;
  }
  // Both are passed to the constructor of Fx and so must be declared before it, as members are
  // built in order of declaration.
  TSceneMutex Lock;
  TLightTable Lights;
  cEffect Fx{Lock, Lights};
};

TEST_F(Effects, EmptyListDarkensTheShotAndFireLightsEvenWhilePaused) {
  Lights.SetLightOn(ShotLight, true);
  Lights.SetLightOn(FireLight, true);
  Fx.Pause = true;
  Fx.Update();
  EXPECT_FALSE(Lights.GetLightOn(ShotLight));
  EXPECT_FALSE(Lights.GetLightOn(FireLight));
}

TEST_F(Effects, ShotLandingOnTheFloorSplashesAndDies) {
  Fx.CreateShot(100, 200, 30, 0, 0, -40, 200, kWhite);
  EXPECT_TRUE(Lights.GetLightOn(ShotLight));
  Fx.Update();  // moves to Z = -10
  Fx.Update();  // inside the band below the floor: a splash at Z = 10, and the shot is dead
  const auto List = Snapshot();
  ASSERT_EQ(List.size(), 2u);
  EXPECT_EQ(List[0].Kind, TParticleKind::Dead);
  EXPECT_EQ(List[1].Kind, TParticleKind::Splash);
  EXPECT_EQ(List[1].Pos.Z, 10);
  EXPECT_EQ(List[1].CurLife, 25) << "a splash made during the walk ages from the next update";
  EXPECT_EQ(Lights.GetLightState(2).Diffuse[0], 0) << "the dying shot gives light 2 no colour";

  // The mirror case: the splash sits 10 below the ceiling at 1000 and is turned by 180.
  Fx.CreateShot(0, 0, 1030, 0, 0, 10, 200, kWhite);  // in the ceiling's band
  Fx.Update();
  const auto After = Snapshot();
  EXPECT_EQ(After.back().Kind, TParticleKind::Splash);
  EXPECT_EQ(After.back().Pos.Z, 990);
  EXPECT_EQ(After.back().Rot.Ang, 180);
}

TEST_F(Effects, ShotOutsideTheRoomPassesTheFloorAndLivesOut) {
  // X = 1200 lies outside the room, so the floor band that caught the previous shot does not
  // apply. After 199 updates Z is 30 - 40 * 199 = -7930.
  Fx.CreateShot(1200, 0, 30, 0, 0, -40, 200, kWhite);
  for (int Tick = 1; Tick < 200; ++Tick) Fx.Update();
  auto List = Snapshot();
  ASSERT_EQ(List.size(), 1u);
  EXPECT_EQ(List[0].Kind, TParticleKind::Shot);
  EXPECT_EQ(List[0].Pos.Z, 30 - 40.0 * 199) << "a particle of life L moves L - 1 times";
  Fx.Update();
  EXPECT_EQ(Snapshot()[0].Kind, TParticleKind::Dead);
}

TEST_F(Effects, LifeOfOneNeverMoves) {
  Fx.CreateExpl3(5, 5, 5, 1, 1, 1, 1, kWhite);
  Fx.Update();
  const auto List = Snapshot();
  EXPECT_EQ(List[0].Kind, TParticleKind::Dead);
  EXPECT_EQ(List[0].Pos.X, 5);
}

TEST_F(Effects, LightsFollowTheNewestShotAndFireball) {
  Fx.CreateShot(1500, 0, 500, 0, 0, 0, 10, {1, 0, 0, 1});  // older, outside the room: no splash
  Fx.CreateShot(1500, 50, 500, 0, 0, 0, 2, {0, 1, 0, 1});  // newer, dies soon
  Fx.CreateExpl1(0, 0, 500, 0, 0, 0, 4, {0, 0, 1, 1});
  Fx.Update();
  EXPECT_EQ(Lights.GetLightState(2).Position[1], 50) << "light 2 on the newer shot";
  EXPECT_FLOAT_EQ(Lights.GetLightState(2).Diffuse[1], 1.0f) << "full life";
  EXPECT_FLOAT_EQ(Lights.GetLightState(3).Diffuse[2], 1.0f);
  Fx.Update();  // the newer shot dies by this update, after lighting
  Fx.Update();
  EXPECT_EQ(Lights.GetLightState(2).Position[1], 0) << "then the older one";
  // Two updates have aged the older shot from 10 to 8 before the third lights it.
  EXPECT_FLOAT_EQ(Lights.GetLightState(2).Diffuse[0], 0.8f) << "red at 8 of 10 ticks left";
  // The fireball's life of 4 is used up by the fourth update, so the fifth finds none left to
  // light.
  Fx.Update();
  Fx.Update();  // the fireball has died: light 3 is wished off
  EXPECT_FALSE(Lights.GetLightOn(FireLight));
  EXPECT_TRUE(Lights.GetLightOn(ShotLight));
}

TEST_F(Effects, PauseFreezesMovementAndAgeing) {
  Fx.CreateExpl4(1000, 0, 0, 1, 0, 0, 50, kWhite, {270, 0, 1, 0});
  Fx.Pause = true;
  Fx.Update();
  EXPECT_EQ(Snapshot()[0].CurLife, 50);
  EXPECT_EQ(Fx.FreeCnt, 0u);
  Fx.Pause = false;
  Fx.Update();
  EXPECT_EQ(Snapshot()[0].CurLife, 49);
  EXPECT_EQ(Snapshot()[0].Pos.X, 1001);
}

TEST_F(Effects, CleanDiedRemovesRunsOfDeadAndKeepsOrder) {
  // Dead runs of two lie at the head and the tail, with a single one between the survivors. X is
  // set to the index, so the survivors must show 2 and 4.
  const int kLives[] = {1, 1, 5, 1, 6, 1, 1};  // life 1 dies at the first update
  for (int i = 0; i < 7; ++i) Fx.CreateExpl3(i, 0, 0, 0, 0, 0, kLives[i], kWhite);
  Fx.Update();
  Fx.CleanDied();
  const auto List = Snapshot();
  ASSERT_EQ(List.size(), 2u);
  EXPECT_EQ(List[0].Pos.X, 2);
  EXPECT_EQ(List[1].Pos.X, 4);
}

// Particles are made on both threads and freed on the window thread while the timer thread updates.
TEST_F(Effects, BothThreadsUseTheListSafely) {
  std::atomic<bool> Done{false};
  std::thread Timer([&] {
    for (int Tick = 0; Tick < 3000; ++Tick) {
      Fx.CreateExpl1(0, 0, 500, 1, 0, 0, 5, kWhite);
      Fx.Update();
    }
    Done = true;
  });
  size_t MostAlive = 0;
  while (!Done) {
    Fx.CreateShot(0, 0, 500, 0, 0, 1, 3, kWhite);
    Fx.CleanDied();
    MostAlive = std::max(MostAlive, Snapshot().size());
  }
  Timer.join();
  // Ten updates outlast the longest life used here, 5. At Z = 500 nothing reaches floor or
  // ceiling, so no splash with its longer life of 25 can be left.
  for (int i = 0; i < 10; ++i) Fx.Update();
  Fx.CleanDied();
  EXPECT_TRUE(Snapshot().empty());
  EXPECT_GT(MostAlive, 0u);
}

}  // namespace
