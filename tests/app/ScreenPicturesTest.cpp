// The boxes on an X11 desktop, read from the X server's root window, without and with a compositing
// manager. (`xwd -root` is no witness here: where windows have different visuals, the OpenGL window's
// among them, it reads each window on its own and pieces them together, and shows a box that lies wholly
// over the OpenGL window black.)
#include <QProcess>
#include <QScreen>

#include "tests/app/ScreenPictures.h"

namespace {

// A compositing manager for the life of the object, or none.
class Compositor {
 public:
  explicit Compositor(const char* Program) {
    if (!Program) return;
    FProcess.start(Program, {});
    if (FProcess.waitForStarted()) QTest::qWait(300);  // it redirects and paints the windows there are
  }
  ~Compositor() {
    if (FProcess.state() == QProcess::NotRunning) return;
    FProcess.terminate();
    FProcess.waitForFinished();
  }
  bool Failed() const { return FProcess.error() == QProcess::FailedToStart; }

 private:
  QProcess FProcess;
};

struct TDesktop {
  const char* Name;
  const char* CompositingManager;
};
const TDesktop kDesktops[] = {{"plain", nullptr}, {"composited", "xcompmgr"}};

TEST(BoxesOnTheScreen, AboutAndErrorBoxesArePaintedWhileFramesAreSlowerThanTheClock) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "reads the X server's root window";
  for (const TDesktop& Desktop : kDesktops) {
    SCOPED_TRACE(Desktop.Name);
    Compositor Manager(Desktop.CompositingManager);
    ASSERT_FALSE(Manager.Failed()) << Desktop.CompositingManager << " is not installed";
    ExpectBoxesOnTheScreen(
        [](QWidget& Box) {
          const QRect Client = Box.geometry();  // a window's geometry is its client area on the desktop
          return Box.screen()
              ->grabWindow(0, Client.x(), Client.y(), Client.width(), Client.height())
              .toImage();
        },
        Desktop.Name);
  }
}

}  // namespace
