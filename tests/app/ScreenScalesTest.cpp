// The window at the display scales of a laptop's panel or a 200 % desktop (the toolkit's scale factor),
// on an X11 desktop with a window manager: it opens wholly on the screen, and F11 fills the screen and
// returns. Each scale runs in a copy of this test program of its own, since the toolkit fixes the scale
// when it starts.
#include <gtest/gtest.h>

#include <QProcess>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "app/ProgramObjects.h"
#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "render/BitmapFont.h"
#include "render/OpenGL.h"
#include "tests/app/FormFixture.h"
#include "tests/app/Weston.h"
#include "tests/app/WindowManager.h"
#include "ui/WindowMeasures.h"

namespace {

const char* const kScaleChild = "VIRELUNE_SCALE_CHILD";

// The window's client area and frame, the screen's available area, in the toolkit's logical pixels.
std::string Places(const QWidget& Form) {
  const auto Text = [](QRect R) {
    return std::to_string(R.width()) + "x" + std::to_string(R.height()) + "+" + std::to_string(R.x()) + "+" +
           std::to_string(R.y());
  };
  return "client " + Text(Form.geometry()) + ", frame " + Text(Form.frameGeometry()) + " (the window's " +
         Text(Form.windowHandle()->frameGeometry()) + "), available " +
         Text(Form.screen()->availableGeometry());
}

// The hint line in the device's pixels, drawn with glyphs rasterised at the scaled size: its rows grow
// with the scale (9 to 10 at scale 1), so that it covers the same share of the window.
void ExpectTheOverlayAtItsScale(TMainForm& Form, const QString& Name) {
  Form.Sim().HintDone = false;  // the hint shows
  Form.TimerCallback();
  AnswerFrameEvents(Form);
  const QImage Picture = Form.OpenGLPanel->GrabFramebuffer().convertToFormat(QImage::Format_RGB32);
  Picture.save(QString(TEST_OUTPUT_DIR "/scale-%1-frame.png").arg(Name));
  const double Scale = Form.devicePixelRatioF();
  const auto IsHint = [](QColor C) { return C.red() > 200 && C.green() > 200 && C.blue() < 80; };
  int HintRows = 0;
  for (int y = int(Picture.height() - 30 * Scale); y < Picture.height(); ++y)
    HintRows += CountPixels(Picture, IsHint, QRect(0, y, int(250 * Scale), 1)) > 0;
  EXPECT_GE(HintRows, int(8 * Scale)) << Name.toStdString() << " at scale " << Scale;
  EXPECT_LE(HintRows, int(12 * Scale)) << Name.toStdString() << " at scale " << Scale;
  if (Scale != 2) return;
  // Not a 1x bitmap stretched: that would make every glyph of 2x2 blocks of one colour, at one of the
  // four alignments of the blocks.
  const QRect Hint(0, int(Picture.height() - 30 * Scale), int(250 * Scale), int(30 * Scale));
  double MostUniform = 0;
  for (int Dy = 0; Dy < 2; ++Dy)
    for (int Dx = 0; Dx < 2; ++Dx) {
      int Blocks = 0, Uniform = 0;
      for (int y = Hint.top() + Dy; y + 1 <= Hint.bottom(); y += 2)
        for (int x = Hint.left() + Dx; x + 1 <= Hint.right(); x += 2) {
          const bool A = IsHint(Picture.pixelColor(x, y)), B = IsHint(Picture.pixelColor(x + 1, y)),
                     C = IsHint(Picture.pixelColor(x, y + 1)), D = IsHint(Picture.pixelColor(x + 1, y + 1));
          if (!(A || B || C || D)) continue;
          ++Blocks;
          Uniform += A && B && C && D;
        }
      if (Blocks > 0) MostUniform = std::max(MostUniform, double(Uniform) / Blocks);
    }
  EXPECT_LT(MostUniform, 0.9) << Name.toStdString() << ": the glyphs are blocky";
}

TEST(StartPlace, TheStartSizeOrTheLargestOfItsShapeThatFitsWithItsClientCentred) {
  struct PlaceCase {
    const char* Screen;
    QRect Available;
    QMargins Frame;
    QRect Client;
  };
  const PlaceCase kPlaces[] = {
      {"1280 x 1024", {0, 0, 1280, 1024}, {1, 20, 1, 1}, {240, 212, 800, 600}},
      {"just the start size and its title bar", {0, 0, 802, 621}, {1, 20, 1, 1}, {1, 20, 800, 600}},
      {"just the start size and a frame heavier below", {0, 0, 802, 621}, {1, 1, 1, 20}, {1, 1, 800, 600}},
      {"1920 x 1080 at scale 2", {0, 0, 960, 540}, {1, 20, 1, 1}, {134, 20, 692, 519}},
      {"a second screen with a panel on top", {1920, 30, 1280, 994}, {0, 0, 0, 0}, {2160, 227, 800, 600}},
      {"smaller than the minimum", {0, 0, 300, 200}, {1, 20, 1, 1}, {1, 20, 398, 279}},
  };
  for (const PlaceCase& Case : kPlaces)
    EXPECT_EQ(StartClientPlace(Case.Available, Case.Frame), Case.Client) << Case.Screen;
}

using ScaleChange = FormFixture;

// The display scale changing while the window runs, as on a move to a screen of another scale: the next
// frame remakes the font and the layout at the new scale, and the old font's lists are freed, so that
// coming back hands out the same lists again and draws the same picture.
TEST_F(ScaleChange, TheNextFrameRemakesTheFontAndFreesTheOldOne) {
  RemoveTargets();
  // The hint line's pixels in the bottom 60 rows, and the rows it covers.
  struct THint {
    std::vector<bool> Pixels;
    int Rows = 0;
  };
  const auto Frame = [this] {
    Tick(2);
    const QImage Picture = Form->OpenGLPanel->GrabFramebuffer().convertToFormat(QImage::Format_RGB32);
    THint Hint;
    for (int y = Picture.height() - 60; y < Picture.height(); ++y) {
      bool InRow = false;
      for (int x = 0; x < 500; ++x) {
        const QColor C = Picture.pixelColor(x, y);
        Hint.Pixels.push_back(C.red() > 200 && C.green() > 200 && C.blue() < 80);
        InRow = InRow || Hint.Pixels.back();
      }
      Hint.Rows += InRow;
    }
    return Hint;
  };
  const THint AtOne = Frame();
  const uint32_t FirstLists = FontBase;
  EXPECT_GE(AtOne.Rows, 8);

  // OpenGL hands out list names above the highest in use: a freed name stays unused for a while.
  const auto Lists = [this](uint32_t First) {
    Form->OpenGLPanel->MakeCurrent();
    return glIsList(First) == GL_TRUE;
  };

  PixelRatioForTests = 2;
  const THint AtTwo = Frame();
  const uint32_t SecondLists = FontBase;
  PixelRatioForTests = 0;
  EXPECT_GE(AtTwo.Rows, 2 * AtOne.Rows - 2) << "the hint line at twice the size";
  EXPECT_TRUE(Lists(SecondLists));
  EXPECT_FALSE(Lists(FirstLists)) << "the lists of scale 1 were kept";

  const THint Back = Frame();
  EXPECT_FALSE(Lists(SecondLists)) << "the lists of scale 2 were kept";
  EXPECT_TRUE(Back.Pixels == AtOne.Pixels) << "the hint line as it was";
}

TEST(ScreenScales, ChildOpensWhollyOnTheScreenAndF11FillsIt) {
  if (!qEnvironmentVariableIsSet(kScaleChild)) GTEST_SKIP() << "started by the test below";
  WindowManager Manager;
  ASSERT_TRUE(Manager.Started()) << "openbox is needed on the test display";
  TMainForm Form(TFormOptions{.StartFrameTimer = false});
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form.frameGeometry() != Form.geometry(); }, 5000)) << "framed";
  QTest::qWait(300);  // placed again, where it had to be
  const QRect Available = Form.screen()->availableGeometry();
  Form.screen()->grabWindow(0).save(
      QString(TEST_OUTPUT_DIR "/scale-%1.png").arg(qEnvironmentVariable("QT_SCALE_FACTOR")));
  EXPECT_TRUE(Available.contains(Form.frameGeometry())) << Places(Form);
  const QSize Frame = Form.frameGeometry().size() - Form.size();
  if (Available.width() >= StartClientWidth + Frame.width() &&
      Available.height() >= StartClientHeight + Frame.height()) {
    EXPECT_EQ(Form.size(), QSize(StartClientWidth, StartClientHeight)) << Places(Form);
  } else {
    EXPECT_LE(std::abs(Form.width() * 3 - Form.height() * 4), 4) << "the start's shape: " << Places(Form);
    EXPECT_GE(Form.frameGeometry().width(), MinimumOuterWidth) << Places(Form);
    EXPECT_GE(Form.frameGeometry().height(), MinimumOuterHeight) << Places(Form);
  }

  ExpectTheOverlayAtItsScale(Form, "x11-" + qEnvironmentVariable("QT_SCALE_FACTOR"));

  const QRect Before = Form.geometry();
  QTest::keyClick(&Form, Qt::Key_F11);
  // The window's own frame, not the widget's: the widget takes the frame's margins in only with a move or
  // a resize, and the manager may take the title bar away after the last of them.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return Form.isFullScreen() && Form.windowHandle()->frameGeometry() == Form.screen()->geometry();
      },
      5000))
      << "F11 fills the screen: " << Places(Form);
  QTest::keyClick(&Form, Qt::Key_F11);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Form.isFullScreen() && Form.geometry() == Before; }, 5000))
      << "and F11 returns: " << Places(Form) << " before: " << Before.x() << "," << Before.y();
  Form.close();
}

TEST(ScreenScales, TheWindowOpensWhollyOnTheScreenAtEachScale) {
  if (qEnvironmentVariableIsSet(kScaleChild)) GTEST_SKIP() << "the child checks one scale";
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "an X11 desktop with openbox";
  for (const char* Scale : {"1", "1.5", "2"}) {
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert("QT_SCALE_FACTOR", Scale);
    Env.insert(kScaleChild, "1");
    QProcess Child;
    Child.setProcessEnvironment(Env);
    Child.setProcessChannelMode(QProcess::ForwardedChannels);
    Child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ScreenScales.ChildOpensWhollyOnTheScreenAndF11FillsIt"});
    ASSERT_TRUE(Child.waitForFinished(120000)) << Scale;
    EXPECT_EQ(Child.exitCode(), 0) << "at scale " << Scale;
  }
}

const char* const kWestonScaleChild = "VIRELUNE_WESTON_SCALE_CHILD";

// Runs under Weston (see the next test), the scale it expects in the variable.
TEST(ScreenScales, ChildUnderWestonDrawsTheOverlayAtItsScale) {
  if (!qEnvironmentVariableIsSet(kWestonScaleChild)) GTEST_SKIP() << "started by the test below";
  ASSERT_EQ(QGuiApplication::platformName(), "wayland");
  TMainForm Form(TFormOptions{.StartFrameTimer = false});
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  EXPECT_DOUBLE_EQ(Form.devicePixelRatioF(), qEnvironmentVariable(kWestonScaleChild).toDouble());
  ExpectTheOverlayAtItsScale(Form, "wayland-" + qEnvironmentVariable(kWestonScaleChild));
  Form.close();
}

// A high-density output of the compositor, and a fractional scale of the toolkit's on a plain one.
TEST(ScreenScales, UnderWestonTheOverlayFollowsTheScale) {
  if (qEnvironmentVariableIsSet(kWestonScaleChild) || qEnvironmentVariableIsSet(kScaleChild))
    GTEST_SKIP() << "the child checks one scale";
  struct WestonCase {
    int OutputScale;
    const char* ToolkitScale;  // QT_SCALE_FACTOR, or none
    const char* Expected;
  };
  const WestonCase kCases[] = {{1, nullptr, "1"}, {2, nullptr, "2"}, {1, "1.5", "1.5"}};
  for (const WestonCase& Case : kCases) {
    TWeston Weston(Case.OutputScale);
    ASSERT_TRUE(Weston.WaitReady()) << "weston did not start";
    QProcessEnvironment Env = Weston.Environment();
    Env.insert(kWestonScaleChild, Case.Expected);
    if (Case.ToolkitScale) Env.insert("QT_SCALE_FACTOR", Case.ToolkitScale);
    QProcess Child;
    Child.setProcessEnvironment(Env);
    Child.setProcessChannelMode(QProcess::ForwardedChannels);
    Child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ScreenScales.ChildUnderWestonDrawsTheOverlayAtItsScale"});
    ASSERT_TRUE(Child.waitForFinished(120000)) << Case.Expected;
    EXPECT_EQ(Child.exitCode(), 0) << "at scale " << Case.Expected;
  }
}

}  // namespace
