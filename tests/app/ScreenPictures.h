// The program's boxes as the screen shows them, with the real frame clock and frames slower than it. What
// the screen shows comes from the caller: the X server's root window, or a compositor's screenshot, where
// composition has decided what is seen; the toolkit's grab of a widget draws it offscreen and shows its own
// drawing whatever the screen shows.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "app/ProgramObjects.h"
#include "platform/MessageBox.h"
#include "tests/app/FormFixture.h"
#include "tests/app/MessageBoxRecorder.h"
#include "tests/platform/TemporaryFolder.h"
#include "ui/TAboutForm.h"

#ifdef VIRELUNE_SANITIZED
inline constexpr int kPaintedWithinMs = 400;  // instrumented painting is several times slower
#else
inline constexpr int kPaintedWithinMs = 100;
#endif

inline bool NearColour(QColor A, QColor B) {
  return std::abs(A.red() - B.red()) <= 8 && std::abs(A.green() - B.green()) <= 8 &&
         std::abs(A.blue() - B.blue()) <= 8;
}

// Of the pixels a box draws itself (Own), the share that the screen's picture of it shows.
inline double ShareShown(const QImage& Screen, const QImage& Own) {
  if (Screen.size() != Own.size() || Own.isNull()) return 0;
  int Same = 0;
  for (int y = 0; y < Own.height(); ++y)
    for (int x = 0; x < Own.width(); ++x) Same += NearColour(Screen.pixelColor(x, y), Own.pixelColor(x, y));
  return double(Same) / (Own.width() * Own.height());
}

// Presses Key on the form, which opens a modal box; once the box has been exposed for kPaintedWithinMs,
// Look sees it, then it is closed.
inline void WithModalBox(TMainForm& Form, Qt::Key Key, const std::function<void(QWidget&)>& Look) {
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
  // Never hang the run; a timer of this call's own, so that it cannot close a later test's box.
  QTimer Limit;
  Limit.setSingleShot(true);
  QObject::connect(&Limit, &QTimer::timeout, [] {
    if (QWidget* Box = QApplication::activeModalWidget()) Box->close();
  });
  Limit.start(20000);
  QTest::keyClick(&Form, Key);  // returns when the box is closed
  EXPECT_TRUE(Looked) << "no box was shown";
}

// The about box (F2) and the error box (F4 on a damaged route file) of a window whose frames take 40 ms,
// twice the clock's: each box's client area on the screen (ScreenOf) must show what the box draws, its own
// grab, and the parts the user reads. The pictures are saved as Name's.
inline void ExpectBoxesOnTheScreen(const std::function<QImage(QWidget& Box)>& ScreenOf, const QString& Name) {
  TemporaryFolder Program;
  WriteBytes(Program.File("Route.txt"), "1;x;0;0;0;0;0;0;0\r\n");
  const std::string KeptProgramDir = ProgramDir;
  TMainForm Form(TFormOptions{.SlowFrameMs = 40});
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  ProgramDir = Program.Path();
  // The clock runs ahead of the drawing: frames are owed all along.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form.FramesSkipped() > 0; }, 5000));
  const auto Pictures = [&](QWidget& Box, const QString& Which) {
    const QImage Own = Box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage Screen = ScreenOf(Box).convertToFormat(QImage::Format_RGB32);
    Own.save(QString(TEST_OUTPUT_DIR "/own-%1-%2.png").arg(Which, Name));
    Screen.save(QString(TEST_OUTPUT_DIR "/screen-%1-%2.png").arg(Which, Name));
    EXPECT_GE(ShareShown(Screen, Own), 0.98) << Which.toStdString();
    return Screen;
  };

  WithModalBox(Form, Qt::Key_F2, [&](QWidget& Box) {
    auto& About = dynamic_cast<TAboutForm&>(Box);
    const QImage Screen = Pictures(About, "about");
    // The gradient's lightest corner, where the screen was said to show black or the scene behind.
    const QPoint Corner = About.BakImage->mapTo(&About, QPoint(0, 0));
    ASSERT_TRUE(Screen.rect().contains(Corner));
    EXPECT_EQ(Screen.pixelColor(Corner), QColor(241, 240, 239));
  });

  InstallToolkitMessageBoxes();
  WithModalBox(Form, Qt::Key_F4, [&](QWidget& Box) {
    auto& Error = dynamic_cast<QMessageBox&>(Box);
    EXPECT_EQ(Error.text().toStdString(), "'x' is not a valid floating point value");
    const QImage Screen = Pictures(Error, "error");
    // Its background, and its text: dark pixels where the message is drawn.
    const QColor Background = Error.palette().color(QPalette::Window);
    EXPECT_GT(CountPixels(Screen, [&](QColor C) { return NearColour(C, Background); }),
              Screen.width() * Screen.height() / 2);
    EXPECT_GT(CountPixels(Screen, [](QColor C) { return C.value() < 80; }), 50);
  });
  InstallMessageBoxRecorder();

  EXPECT_EQ(Form.FrameStats().UnevenFrames, 0u);  // one frame event, one drawn frame, all along
  Form.close();
  ProgramDir = KeptProgramDir;
}
