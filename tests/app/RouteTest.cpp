// Camera routes through the real window: the keys F4 to F8, the file they write and what the view shows.
#include <QApplication>
#include <QStandardPaths>
#include <QTimer>
#include <cstdlib>

#include "app/ProgramObjects.h"
#include "camera/cCamera.h"
#include "platform/MessageBox.h"
#include "platform/ResourceStore.h"
#include "platform/TextLinesFile.h"
#include "render/NumberText.h"
#include "tests/app/FormFixture.h"
#include "tests/app/MessageBoxRecorder.h"
#include "tests/platform/TemporaryFolder.h"

namespace {

bool IsCurrentSphere(QColor C) {  // (0.4, 0.4, 1.0), unlit
  return C.blue() > 230 && C.red() > 80 && C.red() < 125 && C.green() > 80 && C.green() < 125;
}

// The window with the program's folder and the user's data folder in temporary folders of their own.
class Routes : public FormFixture {
 protected:
  void SetUp() override {
    const char* Old = std::getenv("XDG_DATA_HOME");
    FOldDataHome = Old ? Old : "";
    ::setenv("XDG_DATA_HOME", DataHome.Path().c_str(), 1);
    FormFixture::SetUp();
    ProgramDir = Program.Path();
    RecordedMessageBoxes.clear();
  }
  void TearDown() override {
    FormFixture::TearDown();
    if (FOldDataHome.empty())
      ::unsetenv("XDG_DATA_HOME");
    else
      ::setenv("XDG_DATA_HOME", FOldDataHome.c_str(), 1);
  }
  void Key(Qt::Key K) { QTest::keyClick(Form.get(), K); }
  std::string LastMessage() const {
    return RecordedMessageBoxes.empty() ? "" : RecordedMessageBoxes.back().first;
  }

  TemporaryFolder Program{1 << 20};  // its own file system, so it can be made read-only even for root
  TemporaryFolder DataHome;
  std::string RouteFile = Program.File("Route.txt");

 private:
  std::string FOldDataHome;
};

TEST_F(Routes, F4WritesTheDefaultRouteAndF7ShowsItsCheckpoints) {
  RemoveTargets();
  Tick(2);
  const QImage Hidden = Screenshot("route-hidden");
  Key(Qt::Key_F4);
  const TResource* Default = FindResource("BINARY", "RouteFile");
  ASSERT_NE(Default, nullptr);
  EXPECT_EQ(ReadBytes(RouteFile), std::string(reinterpret_cast<const char*>(Default->Bytes.data()), 931));
  ASSERT_EQ(Camera->Route.size(), 18u);
  EXPECT_TRUE(Camera->RouteLoaded);
  EXPECT_EQ(Camera->RoutePtr, 0);
  EXPECT_TRUE(RecordedMessageBoxes.empty());

  Key(Qt::Key_F7);
  Tick(2);
  const QImage Shown = Screenshot("route-checkpoints");
  EXPECT_EQ(CountPixels(Hidden, IsCurrentSphere), 0);
  EXPECT_GT(CountPixels(Shown, IsCurrentSphere), 20) << "the highlighted sphere of checkpoint 1 ahead";
  Key(Qt::Key_F7);
  Tick(2);
  EXPECT_EQ(CountPixels(Screenshot("route-hidden-again"), IsCurrentSphere), 0);
}

TEST_F(Routes, F5FliesTowardTheFirstCheckpointAndF8RecordsThePoseReached) {
  Key(Qt::Key_F4);
  const TRteInfo First = *Camera->Route[0];
  auto DistanceToFirst = [&] {
    return std::hypot(Camera->Src.X - First.Src.X, Camera->Src.Y - First.Src.Y, Camera->Src.Z - First.Src.Z);
  };
  const double Before = DistanceToFirst();
  Key(Qt::Key_F5);
  ASSERT_TRUE(Camera->RoutePlaying);
  Tick(40);
  EXPECT_LT(DistanceToFirst(), Before - 5);

  Key(Qt::Key_F8);
  const std::vector<std::string> Lines = ReadTextLines(RouteFile).Lines;
  ASSERT_EQ(Lines.size(), 19u);
  EXPECT_EQ(Lines.back(), "19;" + FormatNum(Camera->Src.X) + ";" + FormatNum(Camera->Src.Y) + ";" +
                              FormatNum(Camera->Src.Z) + ";" + FormatNum(Camera->Dst.X) + ";" +
                              FormatNum(Camera->Dst.Y) + ";" + FormatNum(Camera->Dst.Z) + ";" +
                              FormatNum(Camera->AngH) + ";" + FormatNum(Camera->AngV));
  EXPECT_TRUE(Camera->RoutePlaying) << "recording does not stop the flight";
  EXPECT_EQ(Camera->Route.size(), 18u) << "nor change the route in memory";
}

// F6 with no route loaded switches playback on: the route step has nothing to fly, so the user camera
// stands still, held arrow key or not, until F6 again.
TEST_F(Routes, F6WithoutARouteHoldsTheCameraUntilPressedAgain) {
  ASSERT_TRUE(Camera->Route.empty());
  Key(Qt::Key_F6);
  EXPECT_TRUE(Camera->RoutePlaying);
  const TVertex Start = Camera->Src;
  QTest::keyPress(Form.get(), Qt::Key_Up);
  Tick(6);
  EXPECT_EQ(Camera->Src.X, Start.X);
  EXPECT_EQ(Camera->Src.Y, Start.Y);
  EXPECT_EQ(Camera->Src.Z, Start.Z);
  Key(Qt::Key_F6);
  EXPECT_FALSE(Camera->RoutePlaying);
  Tick(6);
  QTest::keyRelease(Form.get(), Qt::Key_Up);
  EXPECT_GT(Camera->Src.Y, Start.Y) << "the held arrow moves it again";
  EXPECT_TRUE(RecordedMessageBoxes.empty());
}

TEST_F(Routes, FailuresAreShownAndTheProgramCarriesOn) {
  // A bad number: the lines before it are shown and flown by F6, but F5 does not start them.
  WriteBytes(RouteFile, "1;0;-1500;300;0;-1200;300;0;0\r\n2;0;0;x;0;0;0;0;0\r\n");
  Key(Qt::Key_F4);
  EXPECT_EQ(LastMessage(), "'x' is not a valid floating point value");
  EXPECT_EQ(RecordedMessageBoxes.back().second, QApplication::applicationName().toStdString());
  EXPECT_EQ(Camera->Route.size(), 1u);
  Key(Qt::Key_F5);
  EXPECT_FALSE(Camera->RoutePlaying);
  Key(Qt::Key_F6);
  const double Y = Camera->Src.Y;
  Tick(4);
  EXPECT_GT(Camera->Src.Y, Y);
  Key(Qt::Key_F6);

  // A file that cannot be read.
  std::remove(RouteFile.c_str());
  ASSERT_EQ(::mkdir(RouteFile.c_str(), 0700), 0);
  Key(Qt::Key_F4);
  EXPECT_EQ(LastMessage(), "Cannot open file \"" + RouteFile + "\". Is a directory");
  EXPECT_TRUE(Camera->Route.empty());
  ::rmdir(RouteFile.c_str());

  // F4 that cannot write the default route keeps the route it had: neither folder can be written.
  Key(Qt::Key_F4);
  ASSERT_EQ(Camera->Route.size(), 18u);
  ProgramDir = Program.File("missing/");
  WriteBytes(DataHome.File("blocked"), "");
  ::setenv("XDG_DATA_HOME", DataHome.File("blocked").c_str(), 1);  // a file, no folder
  Key(Qt::Key_F4);
  EXPECT_EQ(LastMessage(), "Cannot create file \"" + ProgramDir + "Route.txt\". No such file or directory");
  EXPECT_EQ(Camera->Route.size(), 18u);
  EXPECT_TRUE(Camera->RouteLoaded);
  Tick(2);
  EXPECT_TRUE(Form->HRTimer.Started);
}

TEST_F(Routes, AReadOnlyProgramFolderKeepsTheRouteWithTheUser) {
  if (!Program.CanBeReadOnly()) GTEST_SKIP() << "a read-only folder needs the right to mount";
  Program.MakeReadOnly();
  Key(Qt::Key_F8);
  Key(Qt::Key_F4);
  EXPECT_TRUE(RecordedMessageBoxes.empty()) << LastMessage();
  const std::string UserFile =
      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString() + "/Route.txt";
  EXPECT_EQ(UserFile.rfind(DataHome.Path(), 0), 0u) << UserFile;
  EXPECT_EQ(ReadBytes(UserFile).substr(0, 2), "1;");
  EXPECT_EQ(Camera->Route.size(), 1u);
  EXPECT_TRUE(Program.Names().empty());
}

// With the real frame clock and the real message box: frames keep coming while the box is open.
TEST(RouteErrorBox, FramesKeepComingWhileItIsOpen) {
  TemporaryFolder Program;
  TMainForm Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  ProgramDir = Program.Path();
  WriteBytes(Program.File("Route.txt"), "1;bad;0;0;0;0;0;0;0\r\n");
  InstallToolkitMessageBoxes();
  uint64_t AtOpen = 0, WhileOpen = 0;
  bool Seen = false;
  QTimer Watch;
  QObject::connect(&Watch, &QTimer::timeout, [&] {
    QWidget* Box = QApplication::activeModalWidget();
    if (!Box) return;
    if (!Seen) {
      Seen = true;
      AtOpen = Form.FrameStats().FrameEvents;
    } else if (Form.FrameStats().FrameEvents >= AtOpen + 10) {
      WhileOpen = Form.FrameStats().FrameEvents - AtOpen;
      Box->close();
    }
  });
  Watch.start(20);
  QTimer::singleShot(10000, [] {  // never hang the run
    if (QWidget* Box = QApplication::activeModalWidget()) Box->close();
  });
  QTest::keyClick(&Form, Qt::Key_F4);
  InstallMessageBoxRecorder();
  EXPECT_TRUE(Seen) << "the box was shown";
  EXPECT_GE(WhileOpen, 10u);
  EXPECT_TRUE(Form.HRTimer.Started);
  Form.close();
}

}  // namespace
