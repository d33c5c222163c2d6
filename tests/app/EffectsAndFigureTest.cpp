// Particles and the user's figure as the window shows them.
#include "app/ProgramObjects.h"
#include "camera/cCamera.h"
#include "render/Geometry.h"
#include "scene/cEffect.h"
#include "tests/app/FormFixture.h"

namespace {

using EffectsAndFigure = FormFixture;

bool IsShotGlow(QColor C) { return C.blue() > 200 && C.green() > 150; }
// The nose's material is red in every light: red well above green and blue.
bool IsNoseRed(QColor C) { return C.red() >= 50 && C.red() * 10 >= C.green() * 17 && C.red() * 10 >= C.blue() * 17; }

int ChangedPixels(const QImage& A, const QImage& B, QRect Area) {
  int Count = 0;
  for (int y = Area.top(); y <= Area.bottom(); ++y)
    for (int x = Area.left(); x <= Area.right(); ++x) Count += A.pixel(x, y) != B.pixel(x, y) ? 1 : 0;
  return Count;
}

TEST_F(EffectsAndFigure, ShotGlowsAndTrailsAcrossTheView) {
  const QRect Centre(300, 200, 200, 200);
  Tick(2);
  const int Before = CountPixels(Screenshot("before-shot"), IsShotGlow, Centre);
  // A shot as the camera fires it: from just below the eye, forty units a tick along the view.
  const TCameraPose Pose = Camera->SharedPose();
  Effect->CreateShot(Pose.Src.X, Pose.Src.Y, Pose.Src.Z - 8, 40 * Pose.Dir.X, 40 * Pose.Dir.Y, 40 * Pose.Dir.Z, 200,
                     {1, 1, 1, 1});
  Tick(8);
  const int After = CountPixels(Screenshot("shot-in-flight"), IsShotGlow, Centre);
  EXPECT_GT(After, Before + 30) << "the white-cyan star of the shot ahead";
}

TEST_F(EffectsAndFigure, FixedCameraShowsTheUsersHeadAndNose) {
  // The user camera near the fixed camera and facing it, so face and nose are large.
  auto PlaceUser = [&](TVertex Src) {
    Camera->Src = Src;
    Camera->AngH = 45;
    Camera->CalcUserDest();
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

}  // namespace
