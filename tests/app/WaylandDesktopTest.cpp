// The program on a Wayland desktop: a headless Weston compositor of the test's own, with a plain green
// background so that anything see-through shows. The real program must reach the compositor opaque and
// end with status 0; the window drawn under Wayland must be the same picture as under X11.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <chrono>
#include <csignal>
#include <optional>

#include "app/TOpenGLPanel.h"
#include "tests/app/FormFixture.h"
#include "ui/SidePanels.h"
#include "ui/TAboutForm.h"

namespace {

const QRgb kBackground = qRgb(0, 255, 0);
// Set in the child process that draws under Wayland: the folder its picture goes to.
const char* const kChildVariable = "VIRELUNE_WAYLAND_CHILD";

// A headless Weston on a socket of its own, with its screenshooter allowed.
class TWeston {
 public:
  TWeston() {
    QFile Config(FRuntime.filePath("weston.ini"));
    Config.open(QIODevice::WriteOnly);
    Config.write(
        "[core]\nidle-time=0\n[shell]\nbackground-color=0xff00ff00\npanel-position=none\nlocking=false\n");
    Config.close();
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    FProcess.setProcessEnvironment(Environment());
    FProcess.start("weston", {"--backend=headless-backend.so", "--use-pixman", "--socket=virelune-test",
                              "--width=1024", "--height=768", "--debug", "--config=" + Config.fileName()});
  }
  ~TWeston() {
    FProcess.terminate();
    if (!FProcess.waitForFinished(5000)) FProcess.kill();
    FProcess.waitForFinished(5000);
  }

  // Whether the compositor answers on its socket and shows its background within the time: until its
  // shell has drawn that, the screen is black, which a window test must not take for a window.
  bool WaitReady() {
    if (!QTest::qWaitFor([&] { return QFile::exists(FRuntime.filePath("virelune-test")); }, 10000))
      return false;
    return QTest::qWaitFor(
        [&] {
          const QImage Shot = Screenshot();
          return !Shot.isNull() && Shot.pixel(Shot.width() / 2, Shot.height() / 2) == kBackground;
        },
        10000);
  }

  // The environment of a client of this compositor, on Qt's Wayland platform.
  QProcessEnvironment Environment() const {
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert("XDG_RUNTIME_DIR", FRuntime.path());
    Env.insert("WAYLAND_DISPLAY", "virelune-test");
    Env.insert("QT_QPA_PLATFORM", "wayland");
    Env.remove("DISPLAY");
    // Qt's Wayland platform and Mesa's Wayland EGL keep allocations for the life of the process whose
    // stacks cannot be unwound (no frame pointers), so no suppression can name them: the leak check of
    // the same program code is left to the X11 runs.
    if (Env.contains("ASAN_OPTIONS"))
      Env.insert("ASAN_OPTIONS", Env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    return Env;
  }

  // What the compositor shows now, through its screenshooter.
  QImage Screenshot() {
    QDir Folder(FRuntime.filePath("shots"));
    Folder.mkpath(".");
    for (const QString& Old : Folder.entryList(QDir::Files)) Folder.remove(Old);
    QProcess Shooter;
    Shooter.setWorkingDirectory(Folder.path());
    Shooter.setProcessEnvironment(Environment());
    Shooter.start("weston-screenshooter", {});
    if (!Shooter.waitForFinished(10000)) return {};
    const QStringList Shots = Folder.entryList({"*.png"}, QDir::Files);
    return Shots.isEmpty() ? QImage()
                           : QImage(Folder.filePath(Shots.front())).convertToFormat(QImage::Format_RGB32);
  }

 private:
  QTemporaryDir FRuntime;  // made with mode 0700, as a runtime folder must be
  QProcess FProcess;
};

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
  QProcessEnvironment Env = Weston.Environment();
  Env.insert(kChildVariable, Output.path());
  QProcess Child;
  Child.setProcessEnvironment(Env);
  Child.setProcessChannelMode(QProcess::ForwardedChannels);
  Child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=WaylandDesktop.ChildDrawsTheRoomAndAnswersKeysAndTheCloseRequest"});
  ASSERT_TRUE(Child.waitForFinished(120000));
  ASSERT_EQ(Child.exitCode(), 0) << "the test under Wayland failed";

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

}  // namespace
