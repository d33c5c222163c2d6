// The program on a Wayland desktop: a headless Weston compositor of the test's own, with a plain green
// background so that anything see-through shows. The real program must reach the compositor opaque and
// end with status 0; the window drawn under Wayland must be the same picture as under X11.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <chrono>
#include <csignal>
#include <optional>

#include "app/FlightRecorder.h"
#include "app/ProgramObjects.h"
#include "app/TOpenGLPanel.h"
#include "camera/cCamera.h"
#include "tests/app/FormFixture.h"
#include "tests/app/ScreenPictures.h"
#include "tests/app/Weston.h"
#include "tests/platform/TemporaryFolder.h"
#include "tests/platform/VideoReader.h"
#include "ui/SidePanels.h"
#include "ui/TAboutForm.h"

namespace {

const QRgb kBackground = kWestonBackground;
// Set in the child process that draws under Wayland: the folder its picture goes to.
const char* const kChildVariable = "VIRELUNE_WAYLAND_CHILD";

// The rectangle of everything that is not the background: the window with its decorations.
QRect WindowArea(const QImage& Shot) {
  QRect Area;
  for (int y = 0; y < Shot.height(); ++y)
    for (int x = 0; x < Shot.width(); ++x)
      if (Shot.pixel(x, y) != kBackground) Area |= QRect(x, y, 1, 1);
  return Area;
}

bool IsBackground(QColor C) {
  return C.rgb() == kBackground;
}
bool IsBlack(QColor C) {
  return C.rgb() == qRgb(0, 0, 0);
}

// Runs one test of a second copy of this test program on the Wayland platform, as a client of Weston;
// Output is the folder it leaves its pictures in.
void RunChildTest(TWeston& Weston, const QString& Test, const QString& Output) {
  QProcessEnvironment Env = Weston.Environment();
  Env.insert(kChildVariable, Output);
  QProcess Child;
  Child.setProcessEnvironment(Env);
  Child.setProcessChannelMode(QProcess::ForwardedChannels);
  Child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + Test});
  ASSERT_TRUE(Child.waitForFinished(120000));
  ASSERT_EQ(Child.exitCode(), 0) << "the test under Wayland failed";
}

// The part of Screen where Own lies, to the pixel, or a null picture: a Wayland client does not know where
// its windows are on the screen.
QImage Located(const QImage& Screen, const QImage& Own) {
  const int W = Own.width(), H = Own.height();
  double Best = 0;
  QImage Found;
  for (int y = 0; y + H <= Screen.height(); ++y)
    for (int x = 0; x + W <= Screen.width(); ++x) {
      if (Screen.pixel(x, y) != Own.pixel(0, 0) ||
          Screen.pixel(x + W - 1, y + H - 1) != Own.pixel(W - 1, H - 1) ||
          Screen.pixel(x + W / 2, y + H / 2) != Own.pixel(W / 2, H / 2))
        continue;
      const QImage Candidate = Screen.copy(x, y, W, H);
      if (const double Share = ShareShown(Candidate, Own); Share > Best) {
        Best = Share;
        Found = Candidate;
      }
    }
  return Found;
}

class WaylandDesktop : public FormFixture {
 protected:
  // The room with no targets, after two ticks, as the drawing panel renders it.
  QImage RoomPicture() {
    RemoveTargets();
    Tick(2);
    return Form->OpenGLPanel->GrabFramebuffer().convertToFormat(QImage::Format_RGB32);
  }
};

TEST(WaylandDesktopProgram, IsOpaqueAndEndsWithStatusZero) {
  if (qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "the child draws only";
  TWeston Weston;
  ASSERT_TRUE(Weston.WaitReady()) << "weston did not start";
  QTemporaryDir Home;
  QProcessEnvironment Env = Weston.Environment();
  Env.insert("HOME", Home.path());
  Env.insert("XDG_DATA_HOME", Home.filePath("data"));
  QProcess Program;
  Program.setProcessEnvironment(Env);
  Program.setProcessChannelMode(QProcess::ForwardedChannels);
  Program.start(VIRELUNE_PROGRAM, {});
  ASSERT_TRUE(Program.waitForStarted(10000));

  // Wait for the window, at least its client area of 800 x 600 with the decorations, with the room drawn:
  // the far wall and the dark room beyond the lights are black. See-through, they never are.
  QImage Shot;
  QRect Area;
  int Black = 0;
  const bool Drawn = QTest::qWaitFor(
      [&] {
        Shot = Weston.Screenshot();
        Area = Shot.isNull() ? QRect() : WindowArea(Shot);
        if (Area.width() < 800 || Area.height() < 600) return false;
        Black = CountPixels(Shot, IsBlack, Area);
        return Black > 20000;
      },
      30000);
  Shot.save(TEST_OUTPUT_DIR "/wayland-program.png");
  ASSERT_GE(Area.width(), 800) << "no window appeared under Weston";
  EXPECT_TRUE(Drawn) << "the far wall is not opaque black: " << Black << " black pixels";
  EXPECT_EQ(CountPixels(Shot, IsBackground, Area), 0) << "the desktop shows through the window";

  ::kill(pid_t(Program.processId()), SIGTERM);
  ASSERT_TRUE(Program.waitForFinished(20000));
  EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Program.exitCode(), 0);
}

// A recording made on a Wayland desktop: offscreen, as under X11, and the same video.
TEST(WaylandDesktopProgram, RecordsAFlight) {
  if (qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "the child draws only";
  TWeston Weston;
  ASSERT_TRUE(Weston.WaitReady()) << "weston did not start";
  TemporaryFolder Folder;
  WriteBytes(Folder.File("Route.txt"),
             "1;0.0;-1700.0;500.0;0.0;-1400.0;480.0;0.0;-3.0\n2;200.0;-1500.0;420.0;300.0;-1200.0;400.0;20.0;"
             "-3.0\n");
  QProcess Program;
  Program.setProcessEnvironment(Weston.Environment());
  Program.setProcessChannelMode(QProcess::ForwardedChannels);
  Program.start(VIRELUNE_PROGRAM, {"--record", QString::fromStdString(Folder.File("clip.mp4")), "--size",
                                   "160x120", "--route", QString::fromStdString(Folder.File("Route.txt"))});
  ASSERT_TRUE(Program.waitForFinished(120000));
  EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Program.exitCode(), 0);
  const TVideoInfo Video = ReadVideo(Folder.File("clip.mp4"));
  EXPECT_GT(Video.Frames, VideoFramesPerSecond);
  EXPECT_EQ(Video.Width, 160);
}

// Runs in a second copy of this test program on the Wayland platform (see the next test).
TEST_F(WaylandDesktop, ChildDrawsTheRoomAndAnswersKeysAndTheCloseRequest) {
  if (!qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "started by the test below";
  ASSERT_EQ(QGuiApplication::platformName(), "wayland");
  const QImage Room = RoomPicture();
  ASSERT_TRUE(Room.save(QDir(qEnvironmentVariable(kChildVariable)).filePath("room.png")));

  // The options menu, the about box, keys, the panels and the minimum size on this platform too.
  QTest::mouseClick(Form->Panels.OptionBt, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(Form->Panels.OptionPopup));
  Form->Panels.OptionPopup->hide();
  bool AboutShown = false;
  QTimer::singleShot(0, [&] {
    AboutShown = AboutForm && QTest::qWaitForWindowExposed(AboutForm.data());
    if (AboutForm) AboutForm->close();
  });
  QTest::keyClick(Form.get(), Qt::Key_F2);  // returns when the modal box is closed
  EXPECT_TRUE(AboutShown);
  QTest::keyClick(Form.get(), Qt::Key_F1);
  EXPECT_TRUE(Form->Panels.HelpPanel->isVisible());
  QTest::keyClick(Form.get(), Qt::Key_F3);
  EXPECT_TRUE(Form->Panels.AdvPanel->isVisible());
  Form->resize(100, 100);
  QTest::qWait(100);
  // The minimum is the outer size, the decorations that Qt draws here included.
  EXPECT_EQ(Form->frameGeometry().size(), QSize(400, 300));

  // A route file dropped on the drawing panel, which is a widget here: the form takes it.
  TemporaryFolder Routes;
  const std::string Tour = Routes.File("tour.txt");
  WriteBytes(Tour, "1;0;-1500;300;0;-1200;300;0;0\r\n2;0;0;300;0;300;300;0;0\r\n");
  QMimeData Data;
  Data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Tour))});
  const QPoint OverPanel = Form->OpenGLPanel->Widget()->mapTo(Form.get(), QPoint(300, 300));
  QDragEnterEvent Enter(OverPanel, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Form->windowHandle(), &Enter);
  EXPECT_TRUE(Enter.isAccepted());
  QDropEvent Drop(OverPanel, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Form->windowHandle(), &Drop);
  QCoreApplication::processEvents();
  EXPECT_EQ(Form->Routes.FileName(), Tour);
  EXPECT_EQ(Sim().Camera.Route.size(), 2u);

  // The compositor's close request arrives as a close event on the window.
  QCloseEvent Close;
  QCoreApplication::sendEvent(Form->windowHandle(), &Close);
  EXPECT_FALSE(Form->isVisible());
  EXPECT_FALSE(Form->HRTimer.Started) << "the close stopped the frame clock";
}

TEST_F(WaylandDesktop, DrawsTheSamePictureAsUnderX11) {
  if (qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "the child draws only";
  const QImage X11Room = RoomPicture();
  X11Room.save(TEST_OUTPUT_DIR "/wayland-compare-x11.png");

  TWeston Weston;
  ASSERT_TRUE(Weston.WaitReady()) << "weston did not start";
  QTemporaryDir Output;
  RunChildTest(Weston, "WaylandDesktop.ChildDrawsTheRoomAndAnswersKeysAndTheCloseRequest", Output.path());
  if (HasFatalFailure()) return;

  QImage WaylandRoom(Output.filePath("room.png"));
  ASSERT_FALSE(WaylandRoom.isNull());
  WaylandRoom = WaylandRoom.convertToFormat(QImage::Format_RGB32);
  WaylandRoom.save(TEST_OUTPUT_DIR "/wayland-compare-wayland.png");
  ASSERT_EQ(WaylandRoom.size(), X11Room.size());
  int Different = 0;
  for (int y = 0; y < X11Room.height(); ++y)
    for (int x = 0; x < X11Room.width(); ++x) Different += X11Room.pixel(x, y) != WaylandRoom.pixel(x, y);
  EXPECT_EQ(Different, 0);
}

// Runs under Wayland (see the next test): the boxes read from the compositor's own screenshots.
TEST(WaylandBoxes, ChildShowsTheBoxesOnTheScreen) {
  if (!qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "started by the test below";
  ASSERT_EQ(QGuiApplication::platformName(), "wayland");
  const QString Shots = QDir(qEnvironmentVariable(kChildVariable)).filePath("shots");
  ExpectBoxesOnTheScreen(
      [&](QWidget& Box) {
        return Located(WestonScreenshot(QProcessEnvironment::systemEnvironment(), Shots),
                       Box.grab().toImage().convertToFormat(QImage::Format_RGB32));
      },
      "wayland");
}

TEST(WaylandBoxes, AboutAndErrorBoxesArePaintedWhileFramesAreSlowerThanTheClock) {
  if (qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "the child draws only";
  TWeston Weston;
  ASSERT_TRUE(Weston.WaitReady()) << "weston did not start";
  QTemporaryDir Output;
  RunChildTest(Weston, "WaylandBoxes.ChildShowsTheBoxesOnTheScreen", Output.path());
}

}  // namespace
