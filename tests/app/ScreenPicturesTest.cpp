// The boxes as the screen shows them, with the real frame clock and frames slower than it. The screen is
// read from the X server's root window, where composition has decided what is seen; the toolkit's grab of
// a widget draws it offscreen and shows its own drawing whatever the screen shows. (Nor is `xwd -root` a
// witness: where windows have different visuals, the OpenGL window's among them, it reads each window on
// its own and pieces them together, and shows a box that lies wholly over the OpenGL window black.)
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "app/ProgramObjects.h"
#include "platform/MessageBox.h"
#include "tests/app/FormFixture.h"
#include "tests/app/MessageBoxRecorder.h"
#include "tests/platform/TemporaryFolder.h"
#include "ui/TAboutForm.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kPaintedWithinMs = 400;  // instrumented painting is several times slower
#else
constexpr int kPaintedWithinMs = 100;
#endif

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

bool Near(QColor A, QColor B) {
  return std::abs(A.red() - B.red()) <= 8 && std::abs(A.green() - B.green()) <= 8 &&
         std::abs(A.blue() - B.blue()) <= 8;
}

// What the screen shows of the box's client area, and what the box draws itself, saved side by side.
struct TBoxPictures {
  QImage Screen, Own;
  double ShareShown() const {  // of the box's pixels, those the screen shows
    if (Screen.size() != Own.size() || Own.isNull()) return 0;
    int Same = 0;
    for (int y = 0; y < Own.height(); ++y)
      for (int x = 0; x < Own.width(); ++x) Same += Near(Screen.pixelColor(x, y), Own.pixelColor(x, y));
    return double(Same) / (Own.width() * Own.height());
  }
};

TBoxPictures Pictures(QWidget& Box, const QString& Name) {
  const QRect Client = Box.geometry();  // a window's geometry is its client area on the desktop
  TBoxPictures Result{
      Box.screen()->grabWindow(0, Client.x(), Client.y(), Client.width(), Client.height()).toImage(),
      Box.grab().toImage()};
  Result.Screen = Result.Screen.convertToFormat(QImage::Format_RGB32);
  Result.Own = Result.Own.convertToFormat(QImage::Format_RGB32);
  Result.Screen.save(QString(TEST_OUTPUT_DIR "/screen-%1.png").arg(Name));
  Result.Own.save(QString(TEST_OUTPUT_DIR "/own-%1.png").arg(Name));
  return Result;
}

// Presses Key on the form, which opens a modal box; once the box has been exposed for the time allowed,
// Look sees it, then it is closed.
void WithModalBox(TMainForm& Form, Qt::Key Key, const std::function<void(QWidget&)>& Look) {
  QElapsedTimer SinceExposed;
  bool Looked = false;
  QTimer Watch;
  QObject::connect(&Watch, &QTimer::timeout, [&] {
    QWidget* Box = QApplication::activeModalWidget();
    if (!Box || !Box->windowHandle() || !Box->windowHandle()->isExposed()) return;
    if (!SinceExposed.isValid()) SinceExposed.start();
    if (SinceExposed.elapsed() < kPaintedWithinMs) return;
    Watch.stop();
    Look(*Box);
    Looked = true;
    Box->close();
  });
  Watch.start(5);
  QTimer::singleShot(10000, [] {  // never hang the run
    if (QWidget* Box = QApplication::activeModalWidget()) Box->close();
  });
  QTest::keyClick(&Form, Key);  // returns when the box is closed
  EXPECT_TRUE(Looked) << "no box was shown";
}

struct TDesktop {
  const char* Name;
  const char* CompositingManager;
};
const TDesktop kDesktops[] = {{"plain", nullptr}, {"composited", "xcompmgr"}};

TEST(BoxesOnTheScreen, AboutAndErrorBoxesArePaintedWhileFramesAreSlowerThanTheClock) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "reads the X server's root window";
  TemporaryFolder Program;
  const std::string KeptProgramDir = ProgramDir;
  WriteBytes(Program.File("Route.txt"), "1;x;0;0;0;0;0;0;0\r\n");
  for (const TDesktop& Desktop : kDesktops) {
    SCOPED_TRACE(Desktop.Name);
    Compositor Manager(Desktop.CompositingManager);
    ASSERT_FALSE(Manager.Failed()) << Desktop.CompositingManager << " is not installed";
    TMainForm Form(TFormOptions{.SlowFrameMs = 40});
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    ProgramDir = Program.Path();
    // The clock runs ahead of the drawing: frame events always wait in the queue.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form.FramesSkipped() > 0; }, 5000));

    WithModalBox(Form, Qt::Key_F2, [&](QWidget& Box) {
      auto& About = dynamic_cast<TAboutForm&>(Box);
      const TBoxPictures Shot = Pictures(About, QString("about-%1").arg(Desktop.Name));
      EXPECT_GE(Shot.ShareShown(), 0.98);
      // The gradient's lightest corner, where the screen showed black or the scene behind.
      const QPoint Corner = About.BakImage->mapTo(&About, QPoint(0, 0));
      EXPECT_EQ(Shot.Screen.pixelColor(Corner), QColor(241, 240, 239));
    });

    InstallToolkitMessageBoxes();
    WithModalBox(Form, Qt::Key_F4, [&](QWidget& Box) {
      auto& Error = dynamic_cast<QMessageBox&>(Box);
      EXPECT_EQ(Error.text().toStdString(), "'x' is not a valid floating point value");
      const TBoxPictures Shot = Pictures(Error, QString("error-%1").arg(Desktop.Name));
      EXPECT_GE(Shot.ShareShown(), 0.98);
      // Its background, and its text: dark pixels where the message is drawn.
      const QColor Background = Error.palette().color(QPalette::Window);
      EXPECT_GT(CountPixels(Shot.Screen, [&](QColor C) { return Near(C, Background); }),
                Shot.Screen.width() * Shot.Screen.height() / 2);
      EXPECT_GT(CountPixels(Shot.Screen, [](QColor C) { return C.value() < 80; }), 50);
    });
    InstallMessageBoxRecorder();

    EXPECT_EQ(Form.FrameStats().UnevenFrames, 0u);  // one frame event, one drawn frame, all along
    Form.close();
  }
  ProgramDir = KeptProgramDir;
}

}  // namespace
