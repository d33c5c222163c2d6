// The land, its overlay and the keys and mouse, seen through the real window.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "app/ProgramObjects.h"
#include "app/TOpenGLPanel.h"
#include "app/uHrpc.h"
#include "camera/cCamera.h"
#include "render/OpenGL.h"
#include "scene/cLand.h"
#include "tests/app/FormFixture.h"

namespace {

using LandAndInput = FormFixture;

bool IsYellow(QColor C) {
  return C.red() > 200 && C.green() > 200 && C.blue() < 80;
}
bool IsWhite(QColor C) {
  return C.red() > 200 && C.green() > 200 && C.blue() > 200;
}
bool IsRed(QColor C) {
  return C.red() > 150 && C.green() < 100 && C.blue() < 100;
}
bool IsSightGreen(QColor C) {
  return C.green() > 150 && C.green() > C.red() + 60 && C.green() > C.blue() + 60;
}
bool IsDark(QColor C) {
  return C.red() + C.green() + C.blue() < 30;
}

double MeanBrightness(const QImage& Image, QRect Area) {
  double Sum = 0;
  for (int y = Area.top(); y <= Area.bottom(); ++y)
    for (int x = Area.left(); x <= Area.right(); ++x) {
      const QColor C = Image.pixelColor(x, y);
      Sum += C.red() + C.green() + C.blue();
    }
  return Sum / (3.0 * Area.width() * Area.height());
}

const QRect kFloor(0, 450, 800, 120);  // the floor ahead of the camera at its start pose

TEST_F(LandAndInput, StartViewShowsTheFloorAndTheOverlay) {
  RemoveTargets();
  Tick(26);  // 13 frames: the frame-time window has closed once
  const QImage Start = Screenshot("start-view");
  EXPECT_GT(MeanBrightness(Start, kFloor), 40) << "the lit, textured floor";
  EXPECT_GT(CountPixels(Start, IsYellow, QRect(0, 580, 320, 20)), 50) << "the hint at the lower left";
  EXPECT_GT(CountPixels(Start, IsWhite, QRect(15, 0, 20, 14)), 3) << "\"N\" at the upper left";
  EXPECT_GT(CountPixels(Start, IsRed, QRect(15, 8, 20, 24)), 3) << "the needle's red tip upwards";
  EXPECT_GT(CountPixels(Start, IsWhite, QRect(660, 580, 140, 20)), 30) << "the frame time at the lower right";
  EXPECT_EQ(CountPixels(Start, IsSightGreen, QRect(350, 250, 100, 100)), 0) << "no sight yet";
}

TEST_F(LandAndInput, SKeyShowsTheSightAndEndsTheHint) {
  RemoveTargets();
  QTest::keyClick(Form.get(), Qt::Key_S);
  EXPECT_TRUE(Sim().Land.ShowSight);
  EXPECT_TRUE(Sim().HintDone);
  Tick(2);
  const QImage Sight = Screenshot("sight");
  EXPECT_GT(CountPixels(Sight, IsSightGreen, QRect(350, 250, 100, 100)), 40) << "the sight in the centre";
  // The score's yellow shots line takes the hint's place; the hint was longer.
  EXPECT_EQ(CountPixels(Sight, IsYellow, QRect(160, 580, 160, 20)), 0) << "the hint is gone";

  QTest::keyClick(Form.get(), Qt::Key_Space);  // shows the sight, never hides it
  EXPECT_TRUE(Sim().Land.ShowSight);
  QTest::keyClick(Form.get(), Qt::Key_S);
  EXPECT_FALSE(Sim().Land.ShowSight);
}

TEST_F(LandAndInput, KDarkensTheLitFloorAtTheNextFrame) {
  RemoveTargets();  // a lit target drifting over the floor would brighten it
  Tick(2);
  const double Lit = MeanBrightness(Screenshot("light-on"), kFloor);
  QTest::keyClick(Form.get(), Qt::Key_K);
  Tick(2);
  const double Dark = MeanBrightness(Screenshot("light-off"), kFloor);
  EXPECT_LT(Dark, Lit / 3) << Lit << " -> " << Dark;
  // Each press switches what the previous one left, also within one frame.
  QTest::keyClick(Form.get(), Qt::Key_K);
  QTest::keyClick(Form.get(), Qt::Key_K);
  Tick(2);
  EXPECT_LT(MeanBrightness(Screenshot("light-off-still"), kFloor), Lit / 3);
  QTest::keyClick(Form.get(), Qt::Key_K);
  Tick(2);
  EXPECT_GT(MeanBrightness(Screenshot("light-on-again"), kFloor), Lit * 0.9);
}

TEST_F(LandAndInput, LSwitchesTheCameraLight) {
  Tick(2);
  const double Without = MeanBrightness(Screenshot("camera-light-off"), kFloor);
  QTest::keyClick(Form.get(), Qt::Key_L);
  Tick(2);
  EXPECT_GT(MeanBrightness(Screenshot("camera-light-on"), kFloor), Without + 5);
}

TEST_F(LandAndInput, WShowsTheWireFrame) {
  Tick(2);
  const int DarkFilled = CountPixels(Screenshot("filled"), IsDark, kFloor);
  QTest::keyClick(Form.get(), Qt::Key_W);
  ASSERT_TRUE(Sim().Land.WireFrame());
  Tick(2);
  const int DarkWire = CountPixels(Screenshot("wire-frame"), IsDark, kFloor);
  EXPECT_GT(DarkWire, DarkFilled + kFloor.width() * kFloor.height() / 4);
  QTest::keyClick(Form.get(), Qt::Key_W);
  EXPECT_FALSE(Sim().Land.WireFrame());
}

TEST_F(LandAndInput, DragOfTwentyFivePixelsTurnsTwoAndAHalfDegrees) {
  QObject* Panel = Form->OpenGLPanel->InputReceiver();
  const QPointF From(400, 300), To(425, 300);
  QMouseEvent Press(QEvent::MouseButtonPress, From, Form->mapToGlobal(From), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent Move(QEvent::MouseMove, To, Form->mapToGlobal(To), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QMouseEvent Release(QEvent::MouseButtonRelease, To, Form->mapToGlobal(To), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(Panel, &Press);
  QApplication::sendEvent(Panel, &Move);
  QApplication::sendEvent(Panel, &Release);
  EXPECT_DOUBLE_EQ(Sim().Camera.AngH, 2.5);
  EXPECT_FALSE(Sim().Camera.Ctrl.TrackMouse);
  Tick(2);
  EXPECT_NEAR(Sim().Camera.Dir.X, std::sin(2.5 * 0.0174532925199433) * std::cos(-3 * 0.0174532925199433),
              1e-12)
      << "the view turns at the next frame";
}

TEST_F(LandAndInput, WheelAndArrowsReachTheCamera) {
  auto Wheel = [&](int Delta) {
    QWheelEvent Event(QPointF(400, 300), Form->mapToGlobal(QPointF(400, 300)), QPoint(), QPoint(0, Delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Form->OpenGLPanel->InputReceiver(), &Event);
  };
  Wheel(120);
  EXPECT_EQ(Sim().Camera.VelVt, 30);
  Wheel(5);  // a fine step below 8 arrives as 0
  EXPECT_EQ(Sim().Camera.VelVt, 30);
  Wheel(-240);
  EXPECT_EQ(Sim().Camera.VelVt, 0);

  QTest::keyPress(Form.get(), Qt::Key_Up);
  EXPECT_TRUE(Sim().Camera.Ctrl.KeyUp);
  Tick(6);
  EXPECT_EQ(Sim().Camera.VelFw, 15);
  QTest::keyRelease(Form.get(), Qt::Key_Up);
  EXPECT_FALSE(Sim().Camera.Ctrl.KeyUp);

  QTest::keyClick(Form.get(), Qt::Key_R);
  EXPECT_EQ(Sim().Camera.VelFw, 0);
  EXPECT_EQ(Sim().Camera.Src.Y, -2000);
}

TEST_F(LandAndInput, OPausesAndPResumesTheCube) {
  Tick(4);
  EXPECT_EQ(Sim().Land.CubeCnt, 2);
  QTest::keyClick(Form.get(), Qt::Key_O);  // pauses, then one update: the cube stands, the mark turns on
  EXPECT_TRUE(Sim().Land.Pause);
  Tick(4);
  EXPECT_EQ(Sim().Land.CubeCnt, 2);
  EXPECT_EQ(Sim().Land.FreeCnt, 5);
  QTest::keyClick(Form.get(), Qt::Key_P);
  Tick(2);
  EXPECT_EQ(Sim().Land.CubeCnt, 3);
}

}  // namespace

namespace {

TEST_F(LandAndInput, RepaintsBetweenFramesLeaveTheFrameTimeWindowAlone) {
  Tick(2);
  const double ShownBefore = Sim().Land.FrmTimeShw, PeakBefore = Sim().Land.FrmTimeMax;
  FrameTime = 500;  // a paint that ran the window step would take this as the peak
  const uint64_t PaintsBefore = Form->FrameStats().Paints;
  Form->resize(900, 700);  // the window system asks for the new part to be painted
  EXPECT_TRUE(QTest::qWaitFor([&] { return Form->FrameStats().Paints > PaintsBefore; }));
  EXPECT_EQ(Sim().Land.FrmTimeMax, PeakBefore);
  EXPECT_EQ(Sim().Land.FrmTimeShw, ShownBefore);
  Tick(2);  // the next frame event does take it
  EXPECT_TRUE(Sim().Land.FrmTimeMax == 500 || Sim().Land.FrmTimeShw == 500);
}

// Letters come from the physical key, so the commands work with a Cyrillic or Greek layout too.
TEST_F(LandAndInput, LetterCommandsFollowThePhysicalKeyOnAnyLayout) {
  struct KeyCase {
    int QtKey;  // what the layout gives
    quint32 ScanCode;
  };
  // "С" on the Russian layout is the key of C; "ψ" on the Greek one too; "Ы" is the key of S.
  const KeyCase kCases[] = {{0x0421, 54}, {0x03A8, 54}};
  for (const KeyCase& Case : kCases) {
    const bool Before = Sim().Camera.FixedCam;
    QKeyEvent Press(QEvent::KeyPress, Case.QtKey, Qt::NoModifier, Case.ScanCode, 0, 0);
    QCoreApplication::sendEvent(Form.get(), &Press);
    EXPECT_NE(Sim().Camera.FixedCam, Before) << std::hex << Case.QtKey;
  }
  const bool SightBefore = Sim().Land.ShowSight;
  QKeyEvent S(QEvent::KeyPress, 0x042B, Qt::NoModifier, 39, 0, 0);
  QCoreApplication::sendEvent(Form.get(), &S);
  EXPECT_NE(Sim().Land.ShowSight, SightBefore);
  // A key outside the letter and digit rows stays without a command.
  QKeyEvent Other(QEvent::KeyPress, 0x0425, Qt::NoModifier, 34, 0, 0);
  QCoreApplication::sendEvent(Form.get(), &Other);
  EXPECT_EQ(Sim().Land.ShowSight, !SightBefore);
}

}  // namespace
