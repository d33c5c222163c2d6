/*
 * Drives targets through cWork tick by tick and checks what a tick does to them, the score and the
 * effects. The usual path is to place targets and shots by hand, call Work.Update, then read the
 * targets through their pointers and the particles as copies out of Effect. Effect itself is
 * updated only in the threading test, so elsewhere a shot that changed was changed by Work.
 * Results with a random part are checked by range, the others by value.
 */
#include "scene/cWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "camera/cCamera.h"
#include "render/Random.h"
#include "render/SceneLock.h"
#include "render/uLight.h"
#include "scene/cEffect.h"

namespace {

constexpr TGlColor kShotColour{1, 1, 1, 1};  // white

// The target set on a hand-driven tick with a fixed seed, with the camera and the effects it works with.
class Targets : public ::testing::Test {
 protected:
  Targets() { Camera->Init({{0, -2000, 500}, 0, 0, 300}, {{1500, 1500, 500}, -5, 225, 300}); }
  // Returns copies made under the lock, in list order, so a test can go on reading them after the
  // lock is released. The tests count on that order: index 0 is the oldest particle of its kind.
  std::vector<TEff> Particles(TParticleKind Kind) {
    SceneGuard G(Lock);
    std::vector<TEff> Found;
    for (const auto& P : Effect->ObjList)
      if (P->Kind == Kind) Found.push_back(*P);
    return Found;
  }
  // Members are built from top to bottom and destroyed in reverse, so this order matters: Effect
  // is built from Lock and Lights, and Work from Lock, Random, Camera and Effect.
  TSceneMutex Lock;
  TLightTable Lights;
  TRandom Random{4500};
  std::unique_ptr<cCamera> Camera = std::make_unique<cCamera>();
  std::unique_ptr<cEffect> Effect = std::make_unique<cEffect>(Lock, Lights);
  cWork Work{Lock, Random, *Camera, *Effect};
};

TEST_F(Targets, ShotHitsWithinRadiusPlusFive) {
  // A target's radius is 40, so the reach is 40 + 5 = 45, the edge included.
  const std::pair<double, bool> kCases[] = {{45, true}, {45.01, false}};
  for (const auto& [Distance, Hits] : kCases) {
    // A new cWork for each case starts again with 100 shots and no targets.
    cWork W(Lock, Random, *Camera, *Effect);
    TObj* T = W.AddTarget(0, 0, 0, 500, 0, 0, 0);
    Effect->CreateShot(Distance, 0, 500, 0, 0, 0, 200, kShotColour);
    W.Update();
    EXPECT_EQ(T->Points, Hits ? 1u : 0u) << Distance;
    // A hit gives three shots back: 100 + 3 = 103.
    EXPECT_EQ(W.Shots, Hits ? 103u : 100u) << Distance;
    EXPECT_EQ(Particles(TParticleKind::HitFlash).size(), Hits ? 1u : 0u) << Distance;
    // Effect is shared by both cases. Left in the list, the flash of the first hit would be
    // counted in the second case, which expects none.
    Effect->ObjList.clear();
  }
}

TEST_F(Targets, OneHitPerTargetPerTickAndTheNewerShotWins) {
  TObj* T = Work.AddTarget(0, 0, 0, 500, 0, 0, 0);
  Effect->CreateShot(10, 0, 500, 0, 0, 0, 200, kShotColour);
  Effect->CreateShot(20, 0, 500, 40, 0, 0, 200, kShotColour);
  Work.Update();
  EXPECT_EQ(T->Points, 1u);
  // Both shots are still listed after the hit: Work marks the spent one by setting CurLife to 0
  // and does not remove it.
  const auto Shots = Particles(TParticleKind::Shot);
  ASSERT_EQ(Shots.size(), 2u);
  EXPECT_EQ(Shots[0].CurLife, 200) << "the older shot flies on";
  EXPECT_EQ(Shots[1].CurLife, 0) << "the newer one hit";
  const auto Flash = Particles(TParticleKind::HitFlash);
  ASSERT_EQ(Flash.size(), 1u);
  EXPECT_EQ(Flash[0].MaxLife, 50);
  // The newer shot's push is 40 / 25 = 1.6, and the bound allows 1/6 less, about 1.433. The older
  // shot stands still, so its velocity could not have pushed the target this far.
  EXPECT_GT(T->Del.X, 40.0 / 25 - 1.0 / 6 - 1e-9) << "pushed by 1/25 of the shot's velocity";
}

TEST_F(Targets, TargetBelowTheFloorIsPutAtItsRadius) {
  TObj* T = Work.AddTarget(0, 0, 0, 0, 0, 0, -2);
  Work.Update();
  // Traced: -2 is reversed to 2, halved to 1, and friction takes 0.0005, leaving 0.9995. The
  // target is set to height 40 before that speed is added, so it ends at 40.9995.
  EXPECT_DOUBLE_EQ(T->Del.Z, 1 - 0.0005) << "reversed, halved, then friction";
  EXPECT_DOUBLE_EQ(T->Pos.Z, 40 + 1 - 0.0005) << "then the tick's last motion step";
  EXPECT_TRUE(Particles(TParticleKind::Lightning).empty()) << "the floor makes no flash";
}

TEST_F(Targets, WallBounceMakesOneLightningFlashOnTheWall) {
  // The wall is at 1000, so a centre may go no further than 1000 - 40 = 960, and 970 is already
  // past it. The speed goes from 1 to -0.5, then friction brings it to -0.4995.
  TObj* T = Work.AddTarget(0, 970, 0, 500, 1, 0, 0);
  Work.Update();
  EXPECT_DOUBLE_EQ(T->Del.X, -0.5 + 0.0005);
  EXPECT_DOUBLE_EQ(T->Pos.X, 960 - 0.5 + 0.0005);
  const auto Flashes = Particles(TParticleKind::Lightning);
  ASSERT_EQ(Flashes.size(), 1u);
  EXPECT_GE(Flashes[0].Pos.X, 999.5);
  EXPECT_LE(Flashes[0].Pos.X, 1000.5);
  EXPECT_EQ(Flashes[0].Rot.Ang, 270);
  EXPECT_EQ(Flashes[0].Rot.Y, 1);
}

TEST_F(Targets, FrictionTakesASmallStepTowardsZero) {
  // Friction's step is 0.0005. A speed of 0.0004 is smaller than that and must stop at 0, not
  // change sign.
  TObj* T = Work.AddTarget(0, 0, 0, 500, 0.0004, 0.0015, -0.0015);
  Work.Update();
  EXPECT_EQ(T->Del.X, 0);
  EXPECT_DOUBLE_EQ(T->Del.Y, 0.001);
  EXPECT_DOUBLE_EQ(T->Del.Z, -0.001);
  EXPECT_DOUBLE_EQ(T->Gra, 100 / (500.0 * 500.0)) << "recomputed although gravity is off";
}

TEST_F(Targets, GravityActsOnlyWhenSwitchedOn) {
  // At height 100 Gra becomes 100 / 100² = 0.01, well above friction's 0.0005. At 500 it would be
  // 0.0004, less than friction takes.
  TObj* T = Work.AddTarget(0, 0, 0, 100, 0, 0, 0);
  Work.GFloor = true;
  Work.Update();  // Gra is 0 at creation: the first tick only computes it
  Work.Update();
  EXPECT_LT(T->Del.Z, 0);
  EXPECT_LT(T->Pos.Z, 100);
}

TEST_F(Targets, TouchingTargetsExchangeReversedVelocitiesWithAFireball) {
  // The centres are 70 apart, less than two radii of 40, so the targets touch.
  TObj* A = Work.AddTarget(0, 0, 0, 500, 1, 0, 0);
  TObj* B = Work.AddTarget(1, 70, 0, 500, -2, 0, 0);
  Work.Update();
  // Still in contact when the loop reaches B, the pair is handled twice: two fireballs, and the
  // velocities exchanged back, each time scaled by a factor in [1, 1.05).
  const auto Fire = Particles(TParticleKind::Fireball);
  ASSERT_EQ(Fire.size(), 2u);
  EXPECT_EQ(Fire[0].Pos.X, 0) << "at the centre of the target being processed";
  EXPECT_GE(Fire[0].MaxLife, 60);
  EXPECT_LE(Fire[0].MaxLife, 89);
  EXPECT_GE(A->Del.X, 1 - 0.001);
  EXPECT_LT(A->Del.X, 1.05 * 1.05);
  EXPECT_LE(B->Del.X, -2 + 0.001);
  EXPECT_GT(B->Del.X, -2 * 1.05 * 1.05);
}

TEST_F(Targets, PauseStopsEverything) {
  // Everything is set up to react if a tick ran: 970 is past the wall's limit, the shot sits
  // inside the target, and a handled button would be cleared.
  TObj* T = Work.AddTarget(0, 970, 0, 500, 1, 0, 0);
  Effect->CreateShot(970, 0, 500, 0, 0, 0, 200, kShotColour);
  Camera->Ctrl.Button1 = true;
  Work.Pause = true;
  Work.Update();
  Work.Shot();
  EXPECT_EQ(T->Pos.X, 970);
  EXPECT_EQ(T->Points, 0u);
  EXPECT_EQ(Work.Shots, 100u);
  EXPECT_EQ(Particles(TParticleKind::Shot).size(), 1u);
  EXPECT_TRUE(Camera->Ctrl.Button1) << "no joystick handling";
}

TEST_F(Targets, HundredShotsThenDuds) {
  for (int i = 0; i < 100; ++i) Work.Shot();
  EXPECT_EQ(Work.Shots, 0u);
  // The count is unsigned, so a dud must leave it at 0: one step lower would wrap round to a huge
  // number.
  Work.Shot();
  const auto Shots = Particles(TParticleKind::Shot);
  ASSERT_EQ(Shots.size(), 101u);
  EXPECT_EQ(Shots[0].MaxLife, 200);
  EXPECT_DOUBLE_EQ(Shots[0].Del.Y, 40);
  EXPECT_EQ(Shots[0].Pos.Z, 492) << "eight below the eye";
  EXPECT_EQ(Shots[100].MaxLife, 15);
  EXPECT_DOUBLE_EQ(Shots[100].Del.Y, 20);
  EXPECT_FLOAT_EQ(Shots[100].Col.A, 0.5f);
  EXPECT_EQ(Work.Shots, 0u);

  // A dud that reaches a target scores and gives three shots back.
  Work.AddTarget(0, 0, -1960, 492, 0, 0, 0);
  // The target is 40 in front of the eye, within the reach of 45, so the shots need no effect
  // update to hit. The dud is the newest of them and so the one that scores.
  Work.Update();
  EXPECT_EQ(Work.Shots, 3u);
  Work.ResetPoints();
  EXPECT_EQ(Work.Shots, 100u);
  EXPECT_EQ(Work.ObjList[0]->Points, 0u);
}

TEST_F(Targets, HeldJoystickButtonsAreDebounced) {
  // Both cameras stand at least 2000 away, and 21 ticks at a speed of 40 cover only 840. No shot
  // can hit and give shots back, so 100 - Shots is the number fired.
  Work.AddTarget(0, 0, 0, 500, 0, 0, 0);
  int Toggles = 0;
  bool Fixed = Camera->FixedCam;
  for (int Tick = 0; Tick < 22; ++Tick) {
    Camera->Ctrl.Button1 = true;  // the joystick sets held buttons again every 10 ms
    Camera->Ctrl.Button2 = true;
    Work.Update();
    // Fixed follows the camera's state, so one switch is counted once, not again on the ticks
    // after it.
    if (Camera->FixedCam != Fixed) ++Toggles, Fixed = Camera->FixedCam;
  }
  EXPECT_EQ(100 - Work.Shots, 6u) << "a shot every fourth tick: ticks 1, 5, 9, 13, 17, 21";
  EXPECT_EQ(Toggles, 2) << "a switch every eleventh tick: ticks 1 and 12";
}

TEST_F(Targets, ScoreLayoutOnASixHundredPixelPanel) {
  Work.Init();
  ASSERT_EQ(Work.ObjList.size(), 5u);
  const auto Lines = Work.ScoreLines(600);
  // One line for the shots, five for the targets and one for the total.
  ASSERT_EQ(Lines.size(), 7u);
  EXPECT_EQ(Lines[0].Text, "Available shots: 100");
  EXPECT_EQ(Lines[0].Y, 5);
  EXPECT_EQ(Lines[1].Text, "#1: 0");
  EXPECT_EQ(Lines[1].Y, 535);
  EXPECT_FLOAT_EQ(Lines[1].Colour.B, 1.0f) << "the first target is blue";
  EXPECT_EQ(Lines[6].Text, "Tot: 0");
  EXPECT_EQ(Lines[6].Y, 475);
  // Init may place a target past 960 or lower than 40; the wall and floor rules bring it back in a
  // tick.
  for (const auto& T : Work.ObjList) {
    EXPECT_GE(T->Pos.X, -1000);
    EXPECT_LT(T->Pos.X, 1000);
    EXPECT_GE(T->Pos.Z, 0);
    EXPECT_LT(T->Pos.Z, 500);
    EXPECT_GE(T->Del.X, -1);
    EXPECT_LT(T->Del.X, 1);
  }
}

// The timer thread updates while the window thread shoots, resets and reads the score.
TEST_F(Targets, BothThreadsShareTargetsAndScore) {
  Work.Init();
  std::atomic<bool> Done{false};
  std::thread Timer([&] {
    for (int Tick = 0; Tick < 2000; ++Tick) {
      Camera->Ctrl.Button1 = true;
      Work.Update();
      Effect->Update();
    }
    Done = true;
  });
  uint64_t Reads = 0;
  while (!Done) {
    Work.Shot();
    // Five targets make seven lines a pass, so Reads is a multiple of 50 on every fiftieth pass:
    // 0, 350, 700.
    if (Reads % 50 == 0) Work.ResetPoints();
    Reads += Work.ScoreLines(600).size();
    Effect->CleanDied();
  }
  // The thread uses the fixture and Done by reference, and destroying a std::thread that was not
  // joined ends the program.
  Timer.join();
  EXPECT_GT(Reads, 0u);
}

}  // namespace
