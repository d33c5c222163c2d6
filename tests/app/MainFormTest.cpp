#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <cstdlib>

#include "app/ProgramObjects.h"
#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "camera/cCamera.h"
#include "render/Geometry.h"
#include "render/OpenGL.h"
#include "tests/app/FormFixture.h"
#include "tests/app/MessageBoxRecorder.h"
#include "tests/app/WindowManager.h"

namespace {

using MainFormTest = FormFixture;

TEST_F(MainFormTest, OpensAsTheProgramStarts) {
  EXPECT_EQ(Form->windowTitle(), "Virelune 3D  -  Interactive 3D room");
  EXPECT_EQ(Form->size(), QSize(800, 600));
  EXPECT_EQ(Form->OpenGLPanel->Widget()->geometry(), Form->rect());
  const QRect Screen = Form->screen()->availableGeometry();
  EXPECT_LE(std::abs(Form->geometry().center().x() - Screen.center().x()), 1);
  EXPECT_LE(std::abs(Form->geometry().center().y() - Screen.center().y()), 1);
  EXPECT_EQ(Form->HRTimer.Interval, 10u);
  EXPECT_EQ(ProgramDir.back(), '/');
  EXPECT_EQ(Sim().Camera.Floor, 50);
  EXPECT_EQ(Sim().Camera.Ceiling, 975);
  EXPECT_TRUE(RecordedMessageBoxes.empty());

  Form->resize(100, 100);
  QTest::qWait(50);
  EXPECT_GE(Form->frameGeometry().width(), 400);
  EXPECT_GE(Form->frameGeometry().height(), 300);
}

TEST_F(MainFormTest, ContextHasTheFixedState) {
  RemoveTargets();  // targets placed at random may collide at once, and their fireball lights a light
  Tick(1);          // a drawn frame leaves the state as it found it
  Form->OpenGLPanel->MakeCurrent();
  for (GLenum On : {GL_LIGHTING, GL_DEPTH_TEST, GL_CULL_FACE, GL_NORMALIZE, GL_LIGHT0})
    EXPECT_TRUE(glIsEnabled(On)) << std::hex << On;
  for (GLenum Off : {GL_BLEND, GL_TEXTURE_2D, GL_COLOR_MATERIAL, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3})
    EXPECT_FALSE(glIsEnabled(Off)) << std::hex << Off;
  const std::pair<GLenum, GLint> kIntegers[] = {{GL_SHADE_MODEL, GL_SMOOTH},
                                                {GL_UNPACK_ALIGNMENT, 4},
                                                {GL_BLEND_SRC, GL_SRC_ALPHA},
                                                {GL_BLEND_DST, GL_ONE},
                                                {GL_CULL_FACE_MODE, GL_BACK},
                                                {GL_FRONT_FACE, GL_CCW},
                                                {GL_DEPTH_FUNC, GL_LEQUAL},
                                                {GL_COLOR_MATERIAL_FACE, GL_FRONT_AND_BACK},
                                                {GL_COLOR_MATERIAL_PARAMETER, GL_AMBIENT_AND_DIFFUSE},
                                                {GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST},
                                                {GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE}};
  for (const auto& [Name, Value] : kIntegers) {
    GLint Actual = -1;
    glGetIntegerv(Name, &Actual);
    EXPECT_EQ(Actual, Value) << std::hex << Name;
  }
  GLfloat Clear[4] = {1, 1, 1, 1};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, Clear);
  EXPECT_EQ(Clear[0] + Clear[1] + Clear[2] + Clear[3], 0);
  GLfloat Cutoff = 0;
  glGetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, &Cutoff);
  EXPECT_EQ(Cutoff, 35);
  // The scene is drawn with a depth buffer of 24 bits at least, whatever the window's own surface has.
  GLint DepthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &DepthBits);
  EXPECT_GE(DepthBits, 24);
  EXPECT_EQ(Form->OpenGLPanel->Context()->format().profile() == QSurfaceFormat::CoreProfile, false);
  Form->OpenGLPanel->DoneCurrent();
}

// Each kind of drawing panel: the one this display shows (an OpenGL window on X11, a widget on Wayland)
// and the offscreen one of a recording.
struct TPanelKind {
  const char* Name;
  TFormOptions Options;
};
const TPanelKind kPanelKinds[] = {
    {"on the screen", {.StartFrameTimer = false}},
    {"offscreen", {.StartFrameTimer = false, .Offscreen = QSize(320, 240)}},
};

TEST(MainFormFrames, EveryFrameEventDrawsExactlyOneFrameOnEachKindOfPanel) {
  for (const TPanelKind& Kind : kPanelKinds) {
    SCOPED_TRACE(Kind.Name);
    TMainForm Form(Kind.Options);
    if (!Kind.Options.Offscreen.isEmpty()) Form.setAttribute(Qt::WA_DontShowOnScreen);
    Form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form.OpenGLPanel->IsExposed(); }, 5000));
    const TFrameStats Before = Form.FrameStats();
    Form.TimerCallback();
    QCoreApplication::sendPostedEvents(&Form, WM_FRAME);
    EXPECT_EQ(Form.FrameStats().FrameEvents, Before.FrameEvents + 1) << "the very first tick posts a frame";

    // Ticks 2 to 6 owe frames at ticks 3 and 5: both wait, neither is merged, and one frame event at a
    // time is queued for them.
    for (int i = 0; i < 5; ++i) Form.TimerCallback();
    EXPECT_EQ(Form.FramesOwed(), 2);
    EXPECT_EQ(Form.FramesPosted(), 2u);
    AnswerFrameEvents(Form);
    const TFrameStats After = Form.FrameStats();
    EXPECT_EQ(After.FrameEvents, Before.FrameEvents + 3);
    EXPECT_EQ(After.UnevenFrames, 0u);
    EXPECT_EQ(After.UnexposedFrames, 0u);
    EXPECT_GE(After.Paints, Before.Paints + 3);
    EXPECT_EQ(Form.FramesSkipped(), 0u);
    // Frames with the event loop running between them paint once each: a paint left queued by a frame
    // would draw it twice. One more paint may come from the window system (an exposure).
    for (int i = 0; i < 6; ++i) {
      Form.TimerCallback();
      Form.TimerCallback();
      AnswerFrameEvents(Form);
      QTest::qWait(20);
    }
    EXPECT_EQ(Form.FrameStats().FrameEvents, After.FrameEvents + 6);
    EXPECT_LE(Form.FrameStats().Paints, After.Paints + 6 + 1);
    Form.close();
  }
}

TEST_F(MainFormTest, OnlyAFewFrameEventsWaitWhenDrawingFallsBehind) {
  // Eight frames due while the window thread is busy: three wait, the other five are not drawn.
  for (int i = 0; i < 16; ++i) Form->TimerCallback();
  const uint64_t Before = Form->FrameStats().FrameEvents;
  AnswerFrameEvents(*Form);
  EXPECT_EQ(Form->FrameStats().FrameEvents, Before + 3);
  EXPECT_EQ(Form->FramesSkipped(), 5u);
  Tick(4);  // and the clock goes on as before
  EXPECT_EQ(Form->FrameStats().FrameEvents, Before + 5);
}

TEST_F(MainFormTest, FixedCameraShowsTheUserCameraMarker) {
  RemoveTargets();
  Tick(2);
  const QImage UserView = Screenshot("user-camera-view");
  auto Yellow = [](QColor C) { return C.red() > 100 && C.green() > 100 && C.blue() < 60; };
  auto Cyan = [](QColor C) { return C.red() < 60 && C.green() > 100 && C.blue() > 100; };
  const QRect Scene(0, 20, 800, 560);  // between the overlay's top line and its hint
  EXPECT_EQ(CountPixels(UserView, Yellow, Scene) + CountPixels(UserView, Cyan, Scene), 0)
      << "no marker in the user's own view";

  QTest::keyClick(Form.get(), Qt::Key_C);
  ASSERT_TRUE(Sim().Camera.FixedCam);
  Tick(2);
  const QImage FarView = Screenshot("fixed-camera-start");
  EXPECT_GT(CountPixels(FarView, Yellow, Scene), 3) << "the marker of the user camera far away at its start";

  // The user camera near the fixed one, looking along -X across its view: line and arrow are large.
  Sim().Camera.Src = MakeVertex(1150, 1050, 470);
  Sim().Camera.AngH = 270;
  Sim().Camera.CalcUserDest();
  Tick(2);
  const QImage FixedView = Screenshot("fixed-camera-marker");
  EXPECT_GT(CountPixels(FixedView, Yellow, Scene), 100) << "the yellow end of the line and the lit arrow";
  EXPECT_GT(CountPixels(FixedView, Cyan, Scene), 20) << "the cyan end of the line at the target point";

  // Modifiers make no difference to the letter keys.
  QTest::keyClick(Form.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_FALSE(Sim().Camera.FixedCam);
  QTest::keyClick(Form.get(), Qt::Key_C, Qt::ShiftModifier);
  EXPECT_TRUE(Sim().Camera.FixedCam);
}

// The panel's window surface made again (as the toolkit does when a window changes its parent) draws the
// same scene with the same context, while the simulation goes on with the same objects.
TEST_F(MainFormTest, ASurfaceMadeAgainDrawsTheSameScene) {
  auto* Panel = dynamic_cast<QWindow*>(Form->OpenGLPanel);
  if (!Panel) GTEST_SKIP() << "the panel is a widget on this platform";
  RemoveTargets();
  Tick(2);
  const QImage Before = Screenshot("context-before");
  const TSimulation* Simulation = &Sim();
  const QOpenGLContext* OldContext = Form->OpenGLPanel->Context();
  const uint64_t FramesBefore = Form->FrameStats().FrameEvents;

  Panel->destroy();
  const uint64_t UnexposedBefore = Form->FrameStats().UnexposedFrames;
  Tick(2);  // the clock runs on without a surface
  EXPECT_EQ(Form->FrameStats().UnexposedFrames, UnexposedBefore + 1);
  Panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Panel));
  Tick(2);
  const QImage After = Screenshot("context-after");

  EXPECT_EQ(Form->OpenGLPanel->Context(), OldContext);
  EXPECT_EQ(&Sim(), Simulation);
  EXPECT_EQ(Form->FrameStats().FrameEvents, FramesBefore + 2);  // the clock ran on meanwhile
  // The floor, textured and lit, is the same picture (the overlay's frame time, top and bottom, may not be).
  const QRect Floor(0, 420, 800, 160);
  EXPECT_EQ(Before.copy(Floor), After.copy(Floor));
  EXPECT_GT(CountPixels(
                After, [](QColor C) { return C.value() > 60; }, Floor),
            800 * 160 / 2);
}

TEST_F(MainFormTest, ZeroHeightPanelKeepsAFiniteProjection) {
  Form->OpenGLPanel->MakeCurrent();
  Form->OpenGLPanelResize(800, 0);
  GLint Viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, Viewport);
  EXPECT_EQ(Viewport[3], 1);
  GLdouble Projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, Projection);
  for (double V : Projection) EXPECT_TRUE(std::isfinite(V));
  EXPECT_NEAR(Projection[5] / Projection[0], 800, 1e-3) << "aspect ratio 800 / 1";
  GLint Mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &Mode);
  EXPECT_EQ(Mode, GL_MODELVIEW);
  Form->OpenGLPanelResize(Form->OpenGLPanel->Widget()->width(), Form->OpenGLPanel->Widget()->height());
  Form->OpenGLPanel->DoneCurrent();
}

TEST_F(MainFormTest, FramesAfterCloseTouchNothing) {
  Tick(3);
  Form->close();
  EXPECT_FALSE(Form->HRTimer.Started);
  const uint64_t StateAtClose = Sim().Digest();
  const TFrameStats AtClose = Form->FrameStats();
  Form->TimerCallback();                                          // a late tick posts nothing
  QCoreApplication::postEvent(Form.get(), new QEvent(WM_FRAME));  // and a queued frame draws nothing
  QCoreApplication::sendPostedEvents(Form.get(), WM_FRAME);
  EXPECT_EQ(Form->FrameStats().FrameEvents, AtClose.FrameEvents);
  EXPECT_EQ(Sim().Digest(), StateAtClose) << "the scene stands still";
}

// The real frame clock: frames come while it runs, and closing while ticks arrive touches no freed object
// (run under ThreadSanitizer and AddressSanitizer as well).
TEST(MainFormClock, ClosingWhileTicksRunIsSafe) {
  for (int Round = 0; Round < 3; ++Round) {
    auto Form = std::make_unique<TMainForm>();
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    ASSERT_NE(Form->HRTimer.ID, 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->FrameStats().FrameEvents >= 10; }, 10000));
    // Shots from both threads (keys here, the joystick step on the timer thread), gravity, pause and
    // resume, all while the ticks run.
    for (Qt::Key Key :
         {Qt::Key_Space, Qt::Key_G, Qt::Key_Return, Qt::Key_O, Qt::Key_P, Qt::Key_S, Qt::Key_Space}) {
      Form->Sim().Camera.Ctrl.Button1 = true;
      QTest::keyClick(Form.get(), Key);
      QTest::qWait(15);
    }
    EXPECT_EQ(Form->FrameStats().UnevenFrames, 0u);
    Form->close();
    EXPECT_EQ(Form->HRTimer.ID, 0u);
    QTest::qWait(30);  // frame events already queued arrive after the close
    Form.reset();
    QCoreApplication::processEvents();
  }
}

TEST(MainFormStartup, FailedContextShowsItsMessageAndEndsTheProcess) {
  // Without a GL integration the display gives no OpenGL context at all.
  setenv("QT_XCB_GL_INTEGRATION", "none", 1);
  EXPECT_EXIT({ TMainForm Form; }, testing::ExitedWithCode(1),
              "\\[error box\\] Error: Unable to create an OpenGL rendering context\\.");
  unsetenv("QT_XCB_GL_INTEGRATION");
}

}  // namespace

namespace {

// Shows the window and waits until the window manager has framed it.
void ShowFramed(TMainForm& Form) {
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form.frameGeometry().size() != Form.size(); }, 5000))
      << "the manager framed the window";
}

TEST(MainFormFrame, MinimumSizeCountsTheWindowManagersFrame) {
  WindowManager Manager;
  ASSERT_TRUE(Manager.Started()) << "openbox is needed on the test display";
  TMainForm Form(TFormOptions{.StartFrameTimer = false});
  ShowFramed(Form);
  if (testing::Test::HasFatalFailure()) return;
  const QSize Frame = Form.frameGeometry().size() - Form.size();
  // A frame put around a client area that stays where it is brings the window no event: the window
  // looks for it a little while after the show.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form.minimumSize() == QSize(400, 300) - Frame; }, 3000))
      << "frame " << Frame.width() << "x" << Frame.height();

  Form.resize(100, 100);
  (void)QTest::qWaitFor([&] { return Form.frameGeometry().size() == QSize(400, 300); }, 3000);
  EXPECT_EQ(Form.frameGeometry().size(), QSize(400, 300))
      << "frame " << Frame.width() << "x" << Frame.height();
  EXPECT_EQ(Form.size(), QSize(400, 300) - Frame);
}

// The client area, not the frame, is centred: the title bar lies above the centred picture.
TEST(MainFormFrame, TheClientAreaOpensCentredInsideTheWindowManagersFrame) {
  WindowManager Manager;
  ASSERT_TRUE(Manager.Started()) << "openbox is needed on the test display";
  TMainForm Form(TFormOptions{.StartFrameTimer = false});
  ShowFramed(Form);
  if (testing::Test::HasFatalFailure()) return;
  QTest::qWait(300);  // the manager's own moves are over
  const QRect Available = Form.screen()->availableGeometry();
  ASSERT_TRUE(Available.contains(Form.frameGeometry())) << "the start size fits on this screen";
  EXPECT_EQ(Form.size(), QSize(800, 600));
  EXPECT_LE(std::abs(Form.geometry().center().x() - Available.center().x()), 1);
  EXPECT_LE(std::abs(Form.geometry().center().y() - Available.center().y()), 1)
      << "client top " << Form.geometry().top() << ", frame top " << Form.frameGeometry().top();
}

// F11 ends a full screen the window manager made (its own key, a pager) as well as one of its own; the
// window comes back where it was before that full screen, not at the last place F11 remembered nor at its
// least size in the corner.
TEST(MainFormFrame, F11EndsTheWindowManagersFullScreenWhereTheWindowWas) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "an X11 desktop with openbox";
  WindowManager Manager;
  ASSERT_TRUE(Manager.Started()) << "openbox is needed on the test display";
  TMainForm Form(TFormOptions{.StartFrameTimer = false});
  ShowFramed(Form);
  if (testing::Test::HasFatalFailure()) return;
  QTest::qWait(300);
  const auto Place = [&] {
    const QRect R = Form.geometry();
    return std::to_string(R.width()) + "x" + std::to_string(R.height()) + "+" + std::to_string(R.x()) + "+" +
           std::to_string(R.y());
  };
  const auto FillsTheScreen = [&] {
    return QTest::qWaitFor(
        [&] {
          return Form.isFullScreen() && Form.windowHandle()->frameGeometry() == Form.screen()->geometry();
        },
        5000);
  };
  const auto ComesBackTo = [&](QRect Normal) {
    return QTest::qWaitFor([&] { return !Form.isFullScreen() && Form.geometry() == Normal; }, 5000);
  };

  // The manager in, F11 out, before F11 was ever pressed.
  const QRect Start = Form.geometry();
  WindowManager::SetFullScreen(Form, true);
  ASSERT_TRUE(FillsTheScreen()) << Place();
  QTest::keyClick(&Form, Qt::Key_F11);
  EXPECT_TRUE(ComesBackTo(Start)) << Place();

  // F11 in, the manager out: the place F11 remembered is of no more use.
  QTest::keyClick(&Form, Qt::Key_F11);
  ASSERT_TRUE(FillsTheScreen()) << Place();
  WindowManager::SetFullScreen(Form, false);
  ASSERT_TRUE(ComesBackTo(Start)) << Place();

  // Elsewhere, the manager in, F11 out.
  const QRect Moved = Start.translated(-100, -50);
  Form.setGeometry(Moved);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form.geometry() == Moved; }, 5000)) << Place();
  WindowManager::SetFullScreen(Form, true);
  ASSERT_TRUE(FillsTheScreen()) << Place();
  QTest::keyClick(&Form, Qt::Key_F11);
  EXPECT_TRUE(ComesBackTo(Moved)) << Place();
}

}  // namespace
