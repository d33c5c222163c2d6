// Particles and the user's figure as the window shows them.
#include <utility>

#include "app/ProgramObjects.h"
#include "camera/cCamera.h"
#include "render/DrawnSolids.h"
#include "render/Geometry.h"
#include "render/OpenGL.h"
#include "render/SceneLock.h"
#include "scene/cEffect.h"
#include "scene/cLand.h"
#include "scene/cWork.h"
#include "tests/app/FormFixture.h"

namespace {

using EffectsAndFigure = FormFixture;

// Puts the targets still, apart, at the far end of the room, away from the centre of the view.
void ParkTargets(TSimulation& Sim) {
  SceneGuard Lock(Sim.Lock);
  double X = -900;
  for (auto& T : Sim.Work.ObjList) {
    T->Pos = MakeVertex(X, 900, 900);
    T->Del = {};
    X += 450;
  }
}

bool IsShotGlow(QColor C) {
  return C.blue() > 200 && C.green() > 150;
}
// The nose's material is red in every light: red well above green and blue.
bool IsNoseRed(QColor C) {
  return C.red() >= 50 && C.red() * 10 >= C.green() * 17 && C.red() * 10 >= C.blue() * 17;
}

TEST_F(EffectsAndFigure, ShotGlowsAndTrailsAcrossTheView) {
  const QRect Centre(300, 200, 200, 200);
  Tick(2);
  const int Before = CountPixels(Screenshot("before-shot"), IsShotGlow, Centre);
  ParkTargets(Sim());
  QTest::keyClick(Form.get(), Qt::Key_Space);
  EXPECT_EQ(Sim().Work.Shots, 99u);
  Tick(8);
  const int After = CountPixels(Screenshot("shot-in-flight"), IsShotGlow, Centre);
  EXPECT_GT(After, Before + 30) << "the white-cyan star of the shot ahead";
}

TEST_F(EffectsAndFigure, SplashOnTheFloorAndLightningOnTheFarWall) {
  RemoveTargets();
  Tick(2);
  const QImage Before = Screenshot("no-flashes");
  Sim().Effect.CreateExpl2(0, 0, 10, 0, 0, 0, 25, {0.7f, 1.0f, 0.5f, 1.0f}, {0, 0, 1, 0});
  Sim().Effect.CreateExpl4(0, 1000, 500, 0, 0, 0, 50, {1, 1, 1, 1}, {90, 1, 0, 0});
  Tick(20);  // ten ticks of growth
  const QImage After = Screenshot("splash-and-lightning");
  auto Bluish = [](QColor C) { return C.blue() > 120 && C.blue() > C.red() + 40; };
  const QRect FarWall(300, 200, 200, 150);
  EXPECT_GT(CountPixels(After, Bluish, FarWall), CountPixels(Before, Bluish, FarWall) + 50)
      << "the blue lightning on the far wall";
  // The splash lies flat on the floor, seen at a grazing angle: its warm star adds red and green, not blue.
  int Warmer = 0;
  for (int y = 420; y < 520; ++y)
    for (int x = 300; x < 500; ++x) {
      const QColor A = After.pixelColor(x, y), B = Before.pixelColor(x, y);
      Warmer += A.red() - B.red() > 20 && A.green() - B.green() > 20 && A.blue() - B.blue() < 10 ? 1 : 0;
    }
  EXPECT_GT(Warmer, 30) << "the splash on the floor";
}

// Hues, not brightness: the spheres ahead of the camera are lit mostly from behind.
bool IsBlueTarget(QColor C) {
  return C.blue() > 50 && C.blue() > C.red() + 12 && C.blue() > C.green() + 12;
}
bool IsMagentaTarget(QColor C) {
  return C.red() > C.green() + 15 && C.blue() > C.green() + 15;
}

TEST_F(EffectsAndFigure, TargetsAndTheScoreInTheirColours) {
  // The blue and the magenta target ahead of the camera, the others at the far end of the room.
  ParkTargets(Sim());
  {
    SceneGuard Lock(Sim().Lock);
    Sim().Work.ObjList[0]->Pos = MakeVertex(-150, -800, 480);
    Sim().Work.ObjList[4]->Pos = MakeVertex(150, -800, 480);
  }
  Tick(2);
  const QImage Scene = Screenshot("targets");
  const QRect Middle(150, 150, 500, 300);
  EXPECT_GT(CountPixels(Scene, IsBlueTarget, Middle), 1000) << "the blue sphere";
  EXPECT_GT(CountPixels(Scene, IsMagentaTarget, Middle), 1000) << "the magenta sphere";

  QTest::keyClick(Form.get(), Qt::Key_S);
  Tick(2);
  const QImage Score = Screenshot("score");
  // Lines 65 pixels below the top and 12 apart: #1 blue, ..., #5 magenta, then the white total.
  EXPECT_GT(CountPixels(Score, IsBlueTarget, QRect(10, 55, 40, 12)), 3) << "#1 in blue";
  EXPECT_GT(CountPixels(Score, IsMagentaTarget, QRect(10, 103, 40, 12)), 3) << "#5 in magenta";
  EXPECT_GT(CountPixels(
                Score, [](QColor C) { return C.red() > 200 && C.green() > 200 && C.blue() > 200; },
                QRect(5, 115, 40, 12)),
            3)
      << "the total in white";
  EXPECT_GT(CountPixels(
                Score, [](QColor C) { return C.red() > 200 && C.green() > 200 && C.blue() < 80; },
                QRect(0, 580, 150, 20)),
            20)
      << "the shots left in yellow at the lower left";
}

TEST_F(EffectsAndFigure, FixedCameraShowsTheUsersHeadAndNose) {
  // The user camera near the fixed camera and facing it, so face and nose are large.
  auto PlaceUser = [&](TVertex Src) {
    Sim().Camera.Src = Src;
    Sim().Camera.AngH = 45;
    Sim().Camera.CalcUserDest();
  };
  PlaceUser(MakeVertex(1250, 1250, 470));
  Tick(2);
  const QRect Middle(300, 200, 200, 200);
  const QImage Own = Screenshot("figure-hidden");
  EXPECT_EQ(CountPixels(Own, IsNoseRed, Middle), 0) << "no figure in the user's own view";

  QTest::keyClick(Form.get(), Qt::Key_C);
  Tick(2);
  const QImage Figure = Screenshot("figure");
  EXPECT_GT(CountPixels(Figure, IsNoseRed, Middle), 20) << "the red nose";
  PlaceUser(MakeVertex(-900, -900, 470));  // the same view with the figure far away
  Tick(2);
  EXPECT_GT(ChangedPixels(Figure, Screenshot("figure-gone"), Middle), 2000) << "head and body";
}

// What the fixed camera's view draws solid is on the frame's record where it is drawn, so that no halo
// there takes the back faces alone: each place lies inside one piece only.
TEST_F(EffectsAndFigure, TheFixedCamerasSolidsAreOnTheFramesRecord) {
  RemoveTargets();
  Sim().Camera.Src = MakeVertex(1250, 1250, 470);
  Sim().Camera.AngH = 45;
  Sim().Camera.AngV = 0;  // level: the place behind the eye stays outside the pose marker's reach
  Sim().Camera.CalcUserDest();
  QTest::keyClick(Form.get(), Qt::Key_C);
  Tick(2);
  const TVertex& Src = Sim().Camera.Src;
  const TVertex& Dir = Sim().Camera.Dir;
  const struct {
    const char* Name;
    TVertex Place;
    bool Solid;
  } Cases[] = {
      {"the ground mark", MakeVertex(Src.X, Src.Y, 10), true},
      {"the pose marker's arrow at the aim", Sim().Camera.Dst, true},
      {"the figure's body behind the eye", MakeVertex(Src.X - 15 * Dir.X, Src.Y - 15 * Dir.Y, Src.Z - 50),
       true},
      {"the air above the figure", MakeVertex(Src.X, Src.Y, Src.Z + 150), false},
  };
  for (const auto& C : Cases) EXPECT_EQ(!FrameSolids().KeepsClear(C.Place, 0.5, 0), C.Solid) << C.Name;
}

}  // namespace

namespace {

// Pixels that differ between the screen's picture of the panel and the frame it drew, leaving out the
// options' button, which the screen shows over the panel.
int DifferentFromTheFrame(TMainForm& Form, const QImage& Screen) {
  const QImage Frame = Form.OpenGLPanel->GrabFramebuffer().convertToFormat(QImage::Format_RGB32);
  if (Frame.size() != Screen.size()) return Screen.width() * Screen.height();
  const QRect Button = Form.Panels.OptionPanel->geometry() & Frame.rect();
  return ChangedPixels(Frame, Screen, Frame.rect()) - ChangedPixels(Frame, Screen, Button);
}

// The window shows each frame exactly as it was drawn, whatever the scene's drawing left set: particles
// blended over targets, the overlay's text, the score, the wire frame.
TEST_F(EffectsAndFigure, TheScreenShowsTheFrameAsDrawn) {
  ParkTargets(Sim());
  QTest::keyClick(Form.get(), Qt::Key_Space);
  Sim().Effect.CreateExpl2(0, 0, 10, 0, 0, 0, 25, {0.7f, 1.0f, 0.5f, 1.0f}, {0, 0, 1, 0});
  Sim().Effect.CreateExpl4(0, 1000, 500, 0, 0, 0, 50, {1, 1, 1, 1}, {90, 1, 0, 0});
  Tick(12);
  EXPECT_EQ(DifferentFromTheFrame(*Form, Screenshot("frame-with-effects")), 0);
  QTest::keyClick(Form.get(), Qt::Key_S);
  QTest::keyClick(Form.get(), Qt::Key_W);
  Tick(2);
  EXPECT_EQ(DifferentFromTheFrame(*Form, Screenshot("frame-wire-and-score")), 0);
  // And the copy to the screen leaves the stacks as it found them, with no error.
  Form->OpenGLPanel->MakeCurrent();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  const std::pair<GLenum, GLint> kDepths[] = {{GL_ATTRIB_STACK_DEPTH, 0},
                                              {GL_PROJECTION_STACK_DEPTH, 1},
                                              {GL_MODELVIEW_STACK_DEPTH, 1},
                                              {GL_TEXTURE_STACK_DEPTH, 1}};
  for (const auto& [Stack, Depth] : kDepths) {
    GLint Found = -1;
    glGetIntegerv(Stack, &Found);
    EXPECT_EQ(Found, Depth) << std::hex << Stack;
  }
}

TEST_F(EffectsAndFigure, DeadParticlesAreFreedByTheFrames) {
  RemoveTargets();
  Tick(2);
  size_t Before = 0;
  {
    SceneGuard Lock(Sim().Lock);
    Before = Sim().Effect.ObjList.size();
  }
  QTest::keyClick(Form.get(), Qt::Key_Space);
  Tick(4);
  {
    SceneGuard Lock(Sim().Lock);
    ASSERT_GT(Sim().Effect.ObjList.size(), Before) << "the shot flies";
  }
  // The shot and the splash or lightning it makes at the end of its flight all die within this.
  Tick(600);
  SceneGuard Lock(Sim().Lock);
  EXPECT_EQ(Sim().Effect.ObjList.size(), Before);
}

}  // namespace
