// The watcher's own camera over a demo played: what it shows, that the demo plays the same whatever it
// does, its route keys, and films of a demo seen from a route.
#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>
#include <filesystem>
#include <random>

#include "app/FlightRecorder.h"
#include "app/ProgramObjects.h"
#include "app/TOpenGLPanel.h"
#include "camera/cCamera.h"
#include "demo/DemoPlayer.h"
#include "platform/TextLinesFile.h"
#include "render/Geometry.h"
#include "render/PortableMaths.h"
#include "tests/app/FormFixture.h"
#include "tests/app/MessageBoxRecorder.h"
#include "tests/app/XdoTool.h"
#include "tests/platform/TemporaryFolder.h"
#include "tests/platform/VideoReader.h"

namespace {
// The whole state as text, to compare whole.
std::string WholeStateText(const TSceneSnapshot& Snapshot) {
  return DemoHeaderText("", 10, 2, Snapshot);
}

bool IsTheNoseRed(QColor C) {
  return C.red() >= 50 && C.red() * 10 >= C.green() * 17 && C.red() * 10 >= C.blue() * 17;
}

// A window without a clock playing a kept demo, the route file in a folder of the test's own.
class WatcherCamera : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    ProgramDir = Program.Path();  // the window's start set it
    Demo = ReadDemoFile(DEMO_FIXTURES "/shots-and-hits.vdemo");
    Form->PlayDemo(Demo, "shots-and-hits");
  }
  void Key(Qt::Key K, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QTest::keyClick(Form.get(), K, Modifiers);
  }
  void Mouse(QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
    QMouseEvent Event(Type, QPointF(At), Form->mapToGlobal(QPointF(At)), Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(Form->OpenGLPanel->InputReceiver(), &Event);
  }
  const cCamera& Own() { return Form->Watcher().Camera; }
  // The route file's last line, split at its semicolons.
  std::vector<std::string> LastCheckpoint() {
    const std::vector<std::string> Lines = ReadTextLines(Program.File("Route.txt")).Lines;
    std::vector<std::string> Fields;
    if (Lines.empty()) return Fields;
    std::stringstream Line(Lines.back());
    for (std::string Field; std::getline(Line, Field, ';');) Fields.push_back(Field);
    return Fields;
  }

  TemporaryFolder Program;
  TDemo Demo;
};

// Whatever the watcher does, at any moment, the demo reaches every digest and the same end as a plain
// replay.
TEST_F(WatcherCamera, TheWatchersInputChangesNothingOfTheDemo) {
  std::string PlainEnd;
  {
    TSimulation Plain(Demo.Start.Seed);
    Plain.Restore(Demo.Start);
    TDemoPlayer Player(Demo, "plain");
    ASSERT_FALSE(Player.PlayToEnd(Plain).WentItsOwnWay);
    PlainEnd = WholeStateText(Plain.Snapshot());
  }
  std::mt19937 Random(49);
  const auto Pick = [&Random](int N) { return int(Random() % uint32_t(N)); };
  const Qt::Key Arrows[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
  const size_t BoxesBefore = RecordedMessageBoxes.size();
  int Switches = 0, Checkpoints = 0;
  std::string Message;
  for (int Step = 0; Form->DemoPlaying() && Message.empty() && Step < 20000; ++Step) {
    switch (Pick(14)) {
      case 0:
        Key(Qt::Key_Tab);
        ++Switches;
        break;
      case 1:
        QTest::keyPress(Form.get(), Arrows[Pick(4)]);
        break;
      case 2:
        QTest::keyRelease(Form.get(), Arrows[Pick(4)]);
        break;
      case 3: {
        const QPoint At(100 + Pick(500), 50 + Pick(400));
        const Qt::MouseButton Button = Pick(2) ? Qt::LeftButton : Qt::RightButton;
        Mouse(QEvent::MouseButtonPress, At, Button, Button);
        for (int i = 0; i < 5; ++i)
          Mouse(QEvent::MouseMove, At + QPoint(9 * i, -7 * i), Qt::NoButton, Button);
        if (Pick(3)) Mouse(QEvent::MouseButtonRelease, At, Button, Qt::NoButton);
        break;
      }
      case 4: {
        QWheelEvent Wheel(QPointF(200, 200), Form->mapToGlobal(QPointF(200, 200)), QPoint(),
                          QPoint(0, Pick(2) ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(Form->OpenGLPanel->InputReceiver(), &Wheel);
        break;
      }
      case 5: {
        const Qt::Key RouteKeys[] = {Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8};
        const Qt::Key RouteKey = RouteKeys[Pick(5)];
        Checkpoints += RouteKey == Qt::Key_F8 && Form->WatchingOwnCamera() ? 1 : 0;
        Key(RouteKey);
        break;
      }
      case 6:
        Key(Qt::Key_Space);  // pause and play
        break;
      case 7:
        Key(Pick(2) ? Qt::Key_Period : Qt::Key_Comma);
        break;
      case 8:
        Key(Pick(2) ? Qt::Key_Left : Qt::Key_Right, Qt::ShiftModifier);  // 5 s
        break;
      default:
        // Time passes: the demo plays on, unless paused, and the watcher's camera moves.
        if (Form->DemoPlayer()->Paused() && Pick(4) == 0) Key(Qt::Key_Space);
        Message = Form->StepDemo(Pick(300));
        break;
    }
  }
  EXPECT_EQ(Message, "");
  ASSERT_FALSE(Form->DemoPlaying()) << "played to its end";
  EXPECT_EQ(WholeStateText(Sim().Snapshot()), PlainEnd);
  EXPECT_GT(Switches, 20);
  EXPECT_GT(Checkpoints, 0) << "the sequence placed checkpoints";
  EXPECT_EQ(RecordedMessageBoxes.size(), BoxesBefore);
}

// The demo's user stands where the demo's camera is, facing where it looks; the demo's C does not move the
// watcher's view; Tab back shows the demo's eyes again.
TEST_F(WatcherCamera, TheOwnCameraSeesTheDemosUserWhereItsCameraIs) {
  for (int i = 0; i < 30; ++i) ASSERT_EQ(Form->StepDemo(20), "");
  Key(Qt::Key_Space);
  const QImage Eyes = Screenshot("watcher-demo-eyes");
  Key(Qt::Key_Tab);
  ASSERT_TRUE(Form->WatchingOwnCamera());
  EXPECT_TRUE(Form->Panels.OwnCameraBt->isChecked());
  const cCamera& User = Sim().Camera;
  EXPECT_EQ(Own().Src.X, User.Src.X) << "it starts at the demo's eyes";
  EXPECT_EQ(Own().AngH, User.AngH);
  // In front of the demo's user, facing it: its nose at the middle of the picture.
  cCamera& Watcher = Form->Watcher().Camera;
  const double Heading = User.AngH * DegToRad;
  Watcher.Src =
      MakeVertex(User.Src.X + 60 * std::sin(Heading), User.Src.Y + 60 * std::cos(Heading), User.Src.Z);
  Watcher.AngH = WrapAngle(User.AngH + 180);
  Watcher.AngV = 0;
  Watcher.CalcUserDest();
  Form->StepDemo(20);  // paused: the watcher's frame alone, drawn
  const QRect Middle(300, 200, 200, 200);
  const QImage Facing = Screenshot("watcher-facing-the-user");
  EXPECT_GT(CountPixels(Facing, IsTheNoseRed, Middle), 20) << "the red nose";
  // The demo's user far away, the same view: the middle changes, as the figure was there.
  const TVertex UserAt = User.Src;
  Sim().Camera.Src = MakeVertex(-900, 900, 300);
  Watcher.Src.Z += 1e-6;  // the view drawn again
  Form->StepDemo(20);
  EXPECT_GT(ChangedPixels(Facing, Screenshot("watcher-user-gone"), Middle), 2000) << "head and body";
  Sim().Camera.Src = UserAt;
  Watcher.Src.Z -= 1e-6;
  Form->StepDemo(20);
  // The fixed camera, switched on in the demo, is the demo's eyes' alone.
  Sim().Camera.FixedCam = true;
  Watcher.Src.Z += 1e-6;  // the view drawn again
  Form->StepDemo(20);
  EXPECT_EQ(Screenshot("watcher-with-fixed-camera").copy(0, 0, 800, 500), Facing.copy(0, 0, 800, 500));
  Sim().Camera.FixedCam = false;
  Form->Panels.DemoEyesBt->trigger();
  EXPECT_FALSE(Form->WatchingOwnCamera());
  EXPECT_TRUE(Form->Panels.DemoEyesBt->isChecked());
  EXPECT_EQ(Screenshot("watcher-eyes-again").copy(0, 0, 800, 500), Eyes.copy(0, 0, 800, 500));
}

// What the watcher's camera holds is let go however the key comes up: with Shift pressed meanwhile, over
// the options menu, or at a Tab.
TEST_F(WatcherCamera, HeldArrowsAreLetGo) {
  Key(Qt::Key_Space);
  Key(Qt::Key_Tab);
  const auto Held = [this] {
    const TCtrl& C = Own().Ctrl;
    return C.KeyUp || C.KeyDw || C.KeyLf || C.KeyRg;
  };
  QTest::keyPress(Form.get(), Qt::Key_Left);
  ASSERT_TRUE(Held());
  QTest::keyRelease(Form.get(), Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_FALSE(Held()) << "with Shift";
  QTest::keyPress(Form.get(), Qt::Key_Up);
  Form->Panels.OptionPopup->popup(Form->mapToGlobal(QPoint(200, 200)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Panels.OptionPopup));
  QTest::keyRelease(Form->Panels.OptionPopup, Qt::Key_Up);
  Form->Panels.OptionPopup->close();
  EXPECT_FALSE(Held()) << "over the menu";
  QTest::keyPress(Form.get(), Qt::Key_Down);
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  EXPECT_FALSE(Held()) << "at a Tab";
}

// The route keys in the watcher's camera: F8 writes its pose, F4 loads the route into it, F5 flies it from
// its first checkpoint to its last, where it stays; the demo's own route is left alone.
TEST_F(WatcherCamera, TheRouteKeysWorkOnTheWatchersCamera) {
  Key(Qt::Key_Space);
  const TRouteState DemoRoute = Sim().Route();
  Key(Qt::Key_F8);
  EXPECT_FALSE(FileExists(Program.File("Route.txt"))) << "in the demo's eyes the route keys wait";
  Key(Qt::Key_Tab);
  // Three checkpoints along a walk back and a turn.
  for (int Checkpoint = 0; Checkpoint < 3; ++Checkpoint) {
    // The watcher's frames, undrawn: only its motion matters here.
    QTest::keyPress(Form.get(), Qt::Key_Down);
    for (int i = 0; i < 25; ++i) Form->StepDemo(20, false);
    QTest::keyRelease(Form.get(), Qt::Key_Down);
    for (int i = 0; i < 25; ++i) Form->StepDemo(20, false);
    Mouse(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {400, 280}, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {400, 280}, Qt::LeftButton, Qt::NoButton);
    Form->StepDemo(20);
    Key(Qt::Key_F8);
    const std::vector<std::string> Fields = LastCheckpoint();
    ASSERT_EQ(Fields.size(), 9u);
    EXPECT_EQ(Fields[0], std::to_string(Checkpoint + 1));
    // Written to a tenth.
    EXPECT_NEAR(std::stod(Fields[2]), Own().Src.Y, 0.051) << "the watcher's place";
    EXPECT_NEAR(std::stod(Fields[7]), Own().AngH, 0.051) << "the watcher's heading";
    EXPECT_GT(std::abs(std::stod(Fields[2]) - Sim().Camera.Src.Y), 100) << "not the demo's";
  }
  Key(Qt::Key_F8, Qt::ShiftModifier);
  EXPECT_EQ(ReadTextLines(Program.File("Route.txt")).Lines.size(), 2u);
  Key(Qt::Key_F4);
  ASSERT_EQ(Own().Route.size(), 2u);
  const TRteInfo First = *Own().Route[0], Last = *Own().Route[1];
  Key(Qt::Key_F5);
  EXPECT_EQ(Own().Src.Y, First.Src.Y) << "from its first checkpoint";
  for (int i = 0; i < 1000 && Form->Watcher().Flying(); ++i) Form->StepDemo(20, false);
  EXPECT_FALSE(Form->Watcher().Flying()) << "the flight ends at its last checkpoint";
  EXPECT_LE(Distance3D(Own().Src.X, Own().Src.Y, Own().Src.Z, Last.Src.X, Last.Src.Y, Last.Src.Z), 100.5);
  const TVertex Stays = Own().Src;
  for (int i = 0; i < 20; ++i) Form->StepDemo(20, false);
  EXPECT_EQ(Own().Src.Y, Stays.Y) << "and stays there";
  const auto RouteText = [](const TRouteState& Route) {
    return DemoEventText(
        {.Kind = TDemoEvent::EKind::Route, .Route = std::make_shared<const TRouteState>(Route)});
  };
  EXPECT_EQ(RouteText(Sim().Route()), RouteText(DemoRoute)) << "the demo's route as it was";
}

// A film of a demo from a route: the same frames each time, from the route's own place (another route
// films other pictures, the same length).
TEST(DemoFilm, AFilmFromARouteIsTheSameEachTime) {
  TemporaryFolder Folder;
  const std::string Route = Folder.File("camera.txt"), Other = Folder.File("other.txt");
  WriteTextLines(Route, {.Lines = {"1;900.0;-900.0;300.0;700.0;-700.0;280.0;315.0;-3.0",
                                   "2;-900.0;-900.0;600.0;-700.0;-700.0;560.0;45.0;-10.0"}});
  WriteTextLines(Other, {.Lines = {"1;-900.0;900.0;700.0;-700.0;700.0;680.0;135.0;-3.0"}});
  const auto Film = [&](const std::string& Name, const std::string& RouteFile) {
    std::vector<std::vector<uint8_t>> Frames;
    const TRecordResult Result = RecordFlight({.FileName = Folder.File(Name),
                                               .Width = 320,
                                               .Height = 240,
                                               .RouteFile = RouteFile,
                                               .DemoFile = DEMO_FIXTURES "/shots-and-hits.vdemo",
                                               .FromMs = 500,
                                               .ToMs = 1500},
                                              stderr);
    EXPECT_EQ(Result.Status, 0) << Name;
    ReadVideo(Folder.File(Name), [&](int, const std::vector<uint8_t>& Rgb) { Frames.push_back(Rgb); });
    return Frames;
  };
  const auto One = Film("one.mkv", Route), Two = Film("two.mkv", Route), Elsewhere = Film("other.mkv", Other);
  ASSERT_EQ(One.size(), Elsewhere.size()) << "the part's frames";
  EXPECT_TRUE(One == Two);
  int Same = 0;
  for (size_t i = 0; i < One.size(); ++i) Same += One[i] == Elsewhere[i] ? 1 : 0;
  EXPECT_EQ(Same, 0);
}

// The real program playing a demo, driven through the keyboard as a user drives it and read on the screen:
// Tab and the arrow keys fly the watcher's camera over the paused demo, F8 keeps its place, and Tab again
// shows the demo's eyes as they were.
TEST(WatcherProgram, TheOwnCameraFliesOverAPausedDemoOnTheScreen) {
  TemporaryFolder Root;
  const std::string Program = Root.File("virelune");
  std::filesystem::copy_file(VIRELUNE_PROGRAM, Program);  // its folder keeps the route file
  QProcess Window;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert("HOME", QString::fromStdString(Root.File("home")));
  Environment.insert("XDG_DATA_HOME", QString::fromStdString(Root.File("home/data")));
  Environment.insert("XDG_CONFIG_HOME", QString::fromStdString(Root.File("home/config")));
  StartProgram(Window, QString::fromStdString(Program), Environment, {DEMO_FIXTURES "/fly-and-look.vdemo"});
  ASSERT_TRUE(Window.waitForStarted());
  const std::string Main = FindWindow(Window.processId(), "Virelune");
  ASSERT_FALSE(Main.empty());
  XdoTool({"windowfocus", "--sync", QString::fromStdString(Main)});
  QTest::qWait(500);
  XdoTool({"key", "space"});
  // The scene left of the products panel, below the position's line, above the timeline.
  const auto SceneStrip = [&Main] {
    QTest::qWait(400);
    QProcess Tool;
    Tool.start("xdotool", {"getwindowgeometry", "--shell", QString::fromStdString(Main)});
    Tool.waitForFinished(20000);
    int X = 0, Y = 0;
    for (const QString& Line : QString::fromUtf8(Tool.readAllStandardOutput()).split('\n')) {
      if (Line.startsWith("X=")) X = Line.mid(2).toInt();
      if (Line.startsWith("Y=")) Y = Line.mid(2).toInt();
    }
    return QGuiApplication::primaryScreen()
        ->grabWindow(0)
        .toImage()
        .copy(X, Y + 40, 190, 440)
        .convertToFormat(QImage::Format_RGB32);
  };
  // The picture once it stands still: a slow build takes a while to take the keys.
  const auto StillStrip = [&SceneStrip] {
    QImage Before = SceneStrip();
    for (int i = 0; i < 20; ++i) {
      QImage Now = SceneStrip();
      if (Now == Before) break;
      Before = std::move(Now);
    }
    return Before;
  };
  const QImage Eyes = StillStrip();
  XdoTool({"key", "Tab"});
  XdoTool({"keydown", "Down"});
  QTest::qWait(800);
  XdoTool({"keyup", "Down"});
  const QImage Own = SceneStrip();
  EXPECT_GT(ChangedPixels(Eyes, Own, Eyes.rect()), Eyes.width() * Eyes.height() / 4) << "the view moved back";
  XdoTool({"key", "F8"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return FileExists(Root.File("Route.txt")); }, 5000));
  XdoTool({"key", "Tab"});
  EXPECT_EQ(ChangedPixels(Eyes, StillStrip(), Eyes.rect()), 0) << "the demo's eyes, paused where they were";
  Window.terminate();
  EXPECT_TRUE(Window.waitForFinished(30000));
  // F8 kept one checkpoint (whose pose the in-process tests read).
  ASSERT_EQ(ReadTextLines(Root.File("Route.txt")).Lines.size(), 1u);
}
}  // namespace
