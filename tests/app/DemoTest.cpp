// Demos recorded in the window with its real clock, replayed, rendered to video, and caught going their
// own way.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "app/FlightRecorder.h"
#include "app/ProgramObjects.h"
#include "app/RecordingDialog.h"
#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "camera/cCamera.h"
#include "demo/DemoCheck.h"
#include "demo/DemoPlayer.h"
#include "demo/DemoRecorder.h"
#include "platform/MessageBox.h"
#include "platform/TextLinesFile.h"
#include "render/SceneLock.h"
#include "scene/cEffect.h"
#include "scene/cWork.h"
#include "sim/TSimulation.h"
#include "tests/app/FormFixture.h"
#include "tests/app/MessageBoxRecorder.h"
#include "tests/app/XdoTool.h"
#include "tests/platform/TemporaryFolder.h"
#include "tests/platform/VideoReader.h"
#include "tests/sim/Sessions.h"

namespace {
std::string ReadAll(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

void WriteAll(const std::string& FileName, const std::string& Text) {
  std::ofstream(FileName, std::ios::binary) << Text;
}

// The state as text, to compare whole.
std::string StateText(const TSceneSnapshot& Snapshot) {
  return DemoHeaderText("", 10, 2, Snapshot);
}

// A window on its real clock whose frames are slower than the clock, so that frames are skipped, with the
// demos and the route file going to folders of the test's own.
class DemoWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", Data.Path().c_str(), 1);
    Form = std::make_unique<TMainForm>(TFormOptions{.SlowFrameMs = 30});
    ProgramDir = Program.Path();
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->HRTimer.Started.load(); }));
    Form->Panels.AdvPanel->hide();
  }
  void TearDown() override { Form.reset(); }

  TSimulation& Sim() { return Form->Sim(); }

  void Key(Qt::Key K, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QTest::keyClick(Form.get(), K, Modifiers);
  }
  void Mouse(QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
    QMouseEvent Event(Type, QPointF(At), Form->mapToGlobal(QPointF(At)), Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(Form->OpenGLPanel->InputReceiver(), &Event);
  }

  // Fireballs in flight and a route playing, as a session in its middle has them.
  void StartSomethingGoing() {
    SceneGuard Lock(Sim().Lock);
    for (int i = 0; i < 3; ++i)
      Sim().Effect.CreateExpl1(100.0 * i, 50, 200, 1, 2, 0.5, 3000, {1, 0.5f, 0.2f, 1});
    std::vector<TRteInfo> Route;
    for (int i = 0; i < 3; ++i) {
      TRteInfo P;
      P.Name = "p" + std::to_string(i);
      P.Src = {-200.0 + 150 * i, -100, 120};
      P.Dst = {0, 300, 100};
      P.AngH = 10.0 * i;
      Route.push_back(P);
    }
    Sim().Camera.ReplaceRoute(Route);
    Sim().Camera.RouteLoaded = true;
    Sim().Camera.PlayRoute();
  }

  // A few seconds of play: shots, steering by keys, the mouse and the wheel, pause and gravity.
  void Play() {
    Key(Qt::Key_Space);
    QTest::qWait(300);
    Key(Qt::Key_F6);  // the route stops playing: the keys steer
    QTest::keyPress(Form.get(), Qt::Key_Up);
    QTest::qWait(400);
    Key(Qt::Key_Return);
    QTest::keyRelease(Form.get(), Qt::Key_Up);
    Mouse(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
    for (int i = 0; i < 10; ++i) {
      Mouse(QEvent::MouseMove, {300 + 7 * i, 300 - 3 * i}, Qt::NoButton, Qt::LeftButton);
      QTest::qWait(15);
    }
    Mouse(QEvent::MouseButtonRelease, {370, 270}, Qt::LeftButton, Qt::NoButton);
    QWheelEvent Wheel(QPointF(200, 200), Form->mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Form->OpenGLPanel->InputReceiver(), &Wheel);
    Key(Qt::Key_G);
    // The lights switched twice within a frame: the replay, drawing other frames, ends the same.
    Key(Qt::Key_K);
    Key(Qt::Key_K);
    Key(Qt::Key_L);
    Key(Qt::Key_W);
    for (int i = 0; i < 4; ++i) {
      Key(Qt::Key_Space);
      QTest::qWait(250);
    }
    Key(Qt::Key_P);
    QTest::qWait(200);
    Key(Qt::Key_P);
    QTest::qWait(1200);
  }

  // Stops the recording with the clock held, and the state it ends on.
  std::string StopRecording(std::string& FileName) {
    SceneGuard Lock(Sim().Lock);
    FileName = Form->DemoRecorder()->FileName();
    Key(Qt::Key_F9);
    return StateText(Sim().Snapshot());
  }

  // Plays the file to its end at once, the clock held; the message of a demo that went its own way.
  std::string PlayThrough(const std::string& FileName, std::string& EndState) {
    SceneGuard Lock(Sim().Lock);
    Form->PlayDemo(ReadDemoFile(FileName), "test");
    std::string Message;
    while (Form->DemoPlaying() && Message.empty()) Message = Form->StepDemo(1000);
    EndState = StateText(Sim().Snapshot());
    return Message;
  }

  TemporaryFolder Data;
  TemporaryFolder Program;  // the program's folder, where F4 writes the route file
  std::unique_ptr<TMainForm> Form;
};

TEST_F(DemoWindow, ASessionRecordedInItsMiddleReplaysWithEveryDigestAndTheSameEnd) {
  StartSomethingGoing();
  QTest::qWait(200);
  Key(Qt::Key_F9);
  ASSERT_TRUE(Form->DemoRecording());
  Play();
  std::string FileName;
  const std::string Recorded = StopRecording(FileName);
  EXPECT_FALSE(Form->DemoRecording());
  EXPECT_NE(FileName.find("/Demos/Virelune demo "), std::string::npos) << FileName;

  const TDemo Demo = ReadDemoFile(FileName);
  EXPECT_GE(Demo.Start.Particles.size(), 3u) << "the fireballs in flight are in the start";
  EXPECT_TRUE(Demo.Start.Camera.Route.Playing);
  int Digests = 0, Frames = 0;
  for (const TDemoEvent& Event : Demo.Events) {
    Digests += Event.Kind == TDemoEvent::EKind::Digest;
    Frames += Event.Kind == TDemoEvent::EKind::Frame;
  }
  EXPECT_GE(Digests, 3);
  EXPECT_LT(Frames, Demo.Ticks / 2) << "the slow frames were skipped, as the demo records";
  // The events, beyond the start state, take a few hundred bytes a second: tens of kilobytes a minute.
  const std::string Text = ReadAll(FileName);
  const double Seconds = double(Demo.Ticks) * Demo.TickMs / 1000;
  EXPECT_LT(double(Text.size() - Text.find("\nevents\n")) / Seconds, 1000) << "bytes a second";

  std::string Replayed;
  EXPECT_EQ(PlayThrough(FileName, Replayed), "");
  EXPECT_EQ(Replayed, Recorded);
  EXPECT_FALSE(Form->DemoPlaying()) << "the user flies on at the end";
}

TEST_F(DemoWindow, ADigestChangedByHandStopsThePlaybackWhereItWasChanged) {
  Key(Qt::Key_F9);
  Key(Qt::Key_Space);
  QTest::qWait(2600);
  std::string FileName;
  StopRecording(FileName);

  // The second digest, two seconds in, changed: the replay stops there with its time.
  std::string Text = ReadAll(FileName);
  size_t At = Text.find("\nD ");
  ASSERT_NE(At, std::string::npos);
  At = Text.find("\nD ", At + 1);
  ASSERT_NE(At, std::string::npos);
  const char Digit = Text[At + 3];
  Text[At + 3] = Digit == '0' ? '1' : '0';
  WriteAll(FileName, Text);
  const std::string Program = ReadDemoFile(FileName).Program;
  EXPECT_EQ(Program.rfind("Virelune ", 0), 0u) << Program;
  std::string End;
  EXPECT_EQ(PlayThrough(FileName, End), "The demo went its own way at 0:02 (recorded by " + Program + ").");
  EXPECT_FALSE(Form->DemoPlaying());
}

// A key released while a demo plays is the user's, not the demo's: the demo's held Up key stays held, and
// the replay follows its recording to the end.
TEST_F(DemoWindow, KeysReleasedDuringPlaybackLeaveTheDemosHeldKeys) {
  QTest::keyPress(Form.get(), Qt::Key_Up);
  Key(Qt::Key_F9);
  QTest::qWait(1300);
  std::string FileName;
  StopRecording(FileName);
  QTest::keyRelease(Form.get(), Qt::Key_Up);
  SceneGuard Lock(Sim().Lock);
  Form->PlayDemo(ReadDemoFile(FileName), "test");
  std::string Message = Form->StepDemo(300);
  ASSERT_TRUE(Sim().Camera.Ctrl.KeyUp);
  QTest::keyRelease(Form.get(), Qt::Key_Up);
  QTest::keyPress(Form.get(), Qt::Key_Down);
  EXPECT_TRUE(Sim().Camera.Ctrl.KeyUp);
  EXPECT_FALSE(Sim().Camera.Ctrl.KeyDw);
  while (Form->DemoPlaying() && Message.empty()) Message = Form->StepDemo(1000);
  QTest::keyRelease(Form.get(), Qt::Key_Down);
  // Its last digest sees the held key: a release that reached the camera would be named here.
  EXPECT_EQ(Message, "");
}

// A box or another window that takes the keyboard while Up and the mouse button are held: their releases
// go there, so the window lets both go itself, through the simulation's door. The camera stops, and the
// demo being recorded holds the releases and replays to the same end.
TEST_F(DemoWindow, HeldKeysAndTheMouseAreLetGoWhenTheKeyboardGoesElsewhere) {
  WriteAll(Program.File("Route.txt"), "1;0;0;100;0;300;100;0;0\n2;0;zero;100;0;300;100;0;0\n");
  struct TCase {
    const char* What;
    std::function<void()> TakeTheKeyboard;
  };
  QWidget Other;
  const TCase kCases[] = {
      {"an error box (F4 on a route file with a bad number)",
       [&] {
         InstallToolkitMessageBoxes();
         // The user lets go while the box shows, then closes it.
         QTimer Close;
         Close.setSingleShot(true);
         QObject::connect(&Close, &QTimer::timeout, [&] {
           if (QWidget* Box = QApplication::activeModalWidget()) {
             QTest::keyRelease(Box, Qt::Key_Up);
             QTest::mouseRelease(Box, Qt::LeftButton);
             QTest::keyClick(Box, Qt::Key_Return);
           } else {
             Close.start(50);
           }
         });
         Close.start(300);
         Key(Qt::Key_F4);
         InstallMessageBoxRecorder();
       }},
      {"the options menu (it takes the keys, not the window's place)",
       [&] {
         Form->Panels.OptionPopup->popup(Form->mapToGlobal(QPoint(200, 200)));
         ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Panels.OptionPopup));
         QTest::keyRelease(Form->Panels.OptionPopup, Qt::Key_Up);
         // The button's release, over the menu.
         Mouse(QEvent::MouseButtonRelease, {300, 300}, Qt::LeftButton, Qt::NoButton);
         Form->Panels.OptionPopup->close();
       }},
      {"another window",
       [&] {
         Other.show();
         Other.activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&Other));
         QTest::keyRelease(&Other, Qt::Key_Up);
         Other.hide();
       }},
  };
  for (const TCase& Case : kCases) {
    SCOPED_TRACE(Case.What);
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Key(Qt::Key_F9);
    QTest::keyPress(Form.get(), Qt::Key_Up);
    Mouse(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
    QTest::qWait(300);
    Case.TakeTheKeyboard();
    EXPECT_FALSE(Sim().Camera.Ctrl.KeyUp);
    EXPECT_FALSE(Sim().Camera.Ctrl.TrackMouse);
    QTest::qWait(600);  // the speed left dies down
    TVertex Before;
    {
      SceneGuard Lock(Sim().Lock);
      Before = Sim().Camera.Src;
    }
    QTest::qWait(300);
    EXPECT_EQ(Sim().Camera.Src.Y, Before.Y) << "the camera flies on";
    std::string FileName;
    const std::string Recorded = StopRecording(FileName);
    const std::string Text = ReadAll(FileName);
    EXPECT_NE(Text.find("\nU 38 0\n"), std::string::npos);
    // F9 and F4 went to the window, not the scene: their releases are not the demo's either.
    EXPECT_EQ(Text.find("\nU 120 "), std::string::npos);
    EXPECT_EQ(Text.find("\nU 115 "), std::string::npos);
    std::string Replayed;
    EXPECT_EQ(PlayThrough(FileName, Replayed), "");
    EXPECT_EQ(Replayed, Recorded);
  }
}

// The wheel climbs whatever modifiers are held: with Alt the toolkit delivers a vertical wheel as a
// horizontal one.
TEST_F(DemoWindow, TheWheelClimbsWithAltHeld) {
  const struct {
    QPoint Delta;
    Qt::KeyboardModifiers Modifiers;
  } kWheels[] = {{{0, 120}, Qt::NoModifier},
                 {{120, 0}, Qt::AltModifier},
                 {{0, 120}, Qt::ControlModifier},
                 {{0, 120}, Qt::ShiftModifier}};
  for (const auto& [Delta, Modifiers] : kWheels) {
    SceneGuard Lock(Sim().Lock);
    Sim().Camera.VelVt = 0;
    QWheelEvent Wheel(QPointF(200, 200), Form->mapToGlobal(QPointF(200, 200)), QPoint(), Delta, Qt::NoButton,
                      Modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Form->OpenGLPanel->InputReceiver(), &Wheel);
    EXPECT_GT(Sim().Camera.VelVt, 0) << int(Modifiers);
  }
}

// A demo watched like a film on the window's own clock: Space pauses, comma and period step a frame, Left
// and Right jump 5 s, Home and End go to the ends (the end held), and the timeline shows at the bottom
// when the mouse moves, seeks where it is clicked or dragged, and hides with the mouse still. Each place
// is the scene a play from the start reaches there; Escape flies on from the picture shown.
TEST_F(DemoWindow, ADemoIsWatchedLikeAFilm) {
  const TDemo Demo = ReadDemoFile(DEMO_FIXTURES "/shots-and-hits.vdemo");
  Form->PlayDemo(Demo, "shots-and-hits");
  QTest::qWait(500);
  const TDemoPlayer& Player = *Form->DemoPlayer();
  // The scene a fresh play reaches after frame N.
  const auto DigestAt = [&Demo](size_t N) {
    TSimulation Fresh(Demo.Start.Seed);
    Fresh.Restore(Demo.Start);
    TDemoPlayer Other(Demo, "fresh");
    Other.SeekToFrame(Fresh, N);
    return Fresh.Digest();
  };
  const auto ExpectAt = [&](size_t N, const char* After) {
    EXPECT_EQ(Player.Frame(), N) << After;
    EXPECT_EQ(Sim().Digest(), DigestAt(N)) << After;
  };
  // How bright the screen is where the timeline's strip lies (it darkens the scene under it).
  const auto StripBrightness = [&] {
    QCoreApplication::processEvents();
    const QWidget* Panel = Form->OpenGLPanel->Widget();
    const QSize Size = Panel->size();
    const TDemoTimeline::TLayout At = TDemoTimeline::Layout(Size.width(), Size.height());
    const QPoint Origin = Panel->mapToGlobal(QPoint(0, At.Top));
    const QImage Image =
        Form->screen()->grabWindow(0, Origin.x(), Origin.y(), Size.width(), At.Bottom - At.Top).toImage();
    double Sum = 0;
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x) Sum += QColor(Image.pixel(x, y)).lightnessF();
    return Sum / double(Image.width() * Image.height());
  };

  Key(Qt::Key_Space);
  const size_t Paused = Player.Frame();
  const uint64_t PausedDigest = Sim().Digest();
  QTest::qWait(300);
  EXPECT_TRUE(Player.Paused());
  EXPECT_EQ(Player.Frame(), Paused);
  EXPECT_EQ(Sim().Digest(), PausedDigest) << "nothing played while paused";
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Period);
  ExpectAt(Paused + 3, "three frames on");
  Key(Qt::Key_Comma);
  ExpectAt(Paused + 2, "a frame back");
  const int64_t Ticks = Player.TicksDone();
  Key(Qt::Key_Right);
  ExpectAt(Player.FrameAtTicks(Ticks + 500), "5 s on");
  Key(Qt::Key_Left);
  ExpectAt(Player.FrameAtTicks(Ticks), "5 s back");
  Key(Qt::Key_End);
  QTest::qWait(300);
  ASSERT_TRUE(Form->DemoPlaying()) << "the end is held";
  ExpectAt(Player.Frames(), "the end");
  Key(Qt::Key_Home);
  ExpectAt(0, "the start");

  // The timeline: a click at its middle, a drag to its quarter, hidden with the mouse still, shown again.
  const QSize Panel = Form->OpenGLPanel->Widget()->size();
  const TDemoTimeline::TLayout At = TDemoTimeline::Layout(Panel.width(), Panel.height());
  const int Middle = (At.TrackLeft + At.TrackRight) / 2, Quarter = (3 * At.TrackLeft + At.TrackRight) / 4;
  Mouse(QEvent::MouseMove, {Middle, At.TrackY - 40}, Qt::NoButton, Qt::NoButton);
  Mouse(QEvent::MouseButtonPress, {Middle, At.TrackY}, Qt::LeftButton, Qt::LeftButton);
  ExpectAt(Player.FrameAtTicks(Demo.Ticks / 2), "a click in the middle");
  Mouse(QEvent::MouseMove, {Quarter, At.TrackY + 30}, Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, {Quarter, At.TrackY + 30}, Qt::LeftButton, Qt::NoButton);
  EXPECT_NEAR(double(Player.TicksDone()), Demo.Ticks / 4.0, 20) << "a drag to a quarter";
  QTest::qWait(3300);
  const double HiddenAgain = StripBrightness();
  Mouse(QEvent::MouseMove, {Middle, At.TrackY - 60}, Qt::NoButton, Qt::NoButton);
  EXPECT_LT(StripBrightness(), 0.8 * HiddenAgain) << "hidden with the mouse still, shown when it moves";

  // Played on, then stopped: the user flies on from the picture shown.
  Key(Qt::Key_Space);
  QTest::qWait(300);
  EXPECT_FALSE(Player.Paused());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Form->DemoPlaying());
}

// I and O mark a part of a paused demo; Ctrl+R then offers that part in the recording dialog, and the
// dialog refuses a time that is none, or a part that ends before it starts, before any recording.
TEST_F(DemoWindow, TheMarkedPartIsOfferedForAVideo) {
  Form->PlayDemoFile(DEMO_FIXTURES "/route-flight.vdemo");
  ASSERT_TRUE(Form->DemoPlaying());
  const TDemoPlayer& Player = *Form->DemoPlayer();
  Key(Qt::Key_Space);
  Form->SeekDemo(Player.FrameAtTicks(653));  // 0:06.53, between two frames
  Key(Qt::Key_I);
  Form->SeekDemo(Player.FrameAtTicks(1200));
  Key(Qt::Key_O);
  // A checkpoint placed from the watcher's own camera: its route file films the part.
  Key(Qt::Key_Tab);
  Key(Qt::Key_F8);
  Key(Qt::Key_R, Qt::ControlModifier);
  ASSERT_NE(Form->RecordingDialog, nullptr);
  TRecordingDialog& Dialog = *Form->RecordingDialog;
  EXPECT_EQ(Dialog.RouteEdit->text().toStdString(), DEMO_FIXTURES "/route-flight.vdemo");
  // The frame at or before the mark (0:06.520), whose picture a video shows a frame sooner.
  EXPECT_EQ(Dialog.FromEdit->text().toStdString(), "0:06.500");
  EXPECT_EQ(Dialog.ToEdit->text().toStdString(), "0:12");
  EXPECT_EQ(Dialog.CameraEdit->text().toStdString(), Program.File("Route.txt"));
  EXPECT_TRUE(Dialog.FromEdit->isEnabled());
  EXPECT_TRUE(Dialog.CameraEdit->isEnabled());
  RecordedMessageBoxes.clear();
  for (const auto& [From, To, Said] :
       {std::tuple{"0:07", "0:05", "The part must end after it starts."},
        std::tuple{"soon", "", "The time \"soon\" is not a time such as 1:05 or 65."}}) {
    Dialog.FromEdit->setText(From);
    Dialog.ToEdit->setText(To);
    Dialog.StartButton->click();
    EXPECT_FALSE(Dialog.Recording());
    ASSERT_FALSE(RecordedMessageBoxes.empty());
    EXPECT_EQ(RecordedMessageBoxes.back().first, Said);
  }
  Dialog.RouteEdit->setText("route.txt");
  EXPECT_FALSE(Dialog.FromEdit->isEnabled()) << "a route has no part";
  EXPECT_FALSE(Dialog.CameraEdit->isEnabled()) << "nor a camera of its own";
  Dialog.close();
}

// Demos started within one second get numbers after the second's name, from (2) on.
TEST_F(DemoWindow, TwoDemosInOneSecondAreNamedApart) {
  std::string First, Second;
  for (int Try = 0; Try < 3; ++Try) {
    Key(Qt::Key_F9);
    StopRecording(First);
    Key(Qt::Key_F9);
    StopRecording(Second);
    // Retried should the second have turned between the two.
    if (Second.size() > First.size()) break;
  }
  const std::string Extension = ".vdemo";
  ASSERT_EQ(First.substr(First.size() - Extension.size()), Extension);
  EXPECT_EQ(Second, First.substr(0, First.size() - Extension.size()) + " (2)" + Extension);
}

// The help (its key and the options menu's item) ends the hint, and the options menu switches the
// joystick: both change the simulation, so both go through its door and a demo replays them.
TEST_F(DemoWindow, TheHelpAndTheJoystickItemOfTheMenuAreRecorded) {
  Key(Qt::Key_F9);
  QTest::qWait(300);
  Key(Qt::Key_F1);
  Form->Panels.UseJoystickBt->trigger();
  QTest::qWait(300);
  Form->HelpBtClick();
  QTest::qWait(1000);
  std::string FileName;
  const std::string Recorded = StopRecording(FileName);
  EXPECT_TRUE(Sim().HintDone);
  EXPECT_TRUE(Sim().Camera.Joy.Enabled);
  std::string Replayed;
  EXPECT_EQ(PlayThrough(FileName, Replayed), "");
  EXPECT_EQ(Replayed, Recorded);
}

// While a demo plays, the options menu's help and joystick items are the user's: the replay follows its
// recording, and the joystick is switched as the user chose once it ends.
TEST_F(DemoWindow, TheMenuWhileADemoPlaysLeavesTheReplayAlone) {
  Key(Qt::Key_F9);
  QTest::qWait(1300);
  std::string FileName;
  StopRecording(FileName);
  SceneGuard Lock(Sim().Lock);
  Form->PlayDemo(ReadDemoFile(FileName), "test");
  std::string Message = Form->StepDemo(300);
  const bool HintDone = Sim().HintDone;
  Form->HelpBtClick();
  Form->Panels.UseJoystickBt->trigger();
  EXPECT_EQ(Sim().HintDone, HintDone);
  EXPECT_FALSE(Sim().Camera.Joy.Enabled);
  while (Form->DemoPlaying() && Message.empty()) Message = Form->StepDemo(1000);
  EXPECT_EQ(Message, "");
  EXPECT_TRUE(Sim().Camera.Joy.Enabled) << "the user's choice, once the demo ends";
}

// A demo brings its own route: a take-back in the route file F4 loaded before leaves the demo's flight.
TEST_F(DemoWindow, ATakeBackAfterADemoLeavesTheDemosRoute) {
  StartSomethingGoing();  // three checkpoints
  Key(Qt::Key_F9);
  QTest::qWait(300);
  std::string FileName;
  StopRecording(FileName);
  Key(Qt::Key_F4);  // the built-in route, written to the default file and flown
  ASSERT_EQ(Sim().Camera.Route.size(), 18u);
  std::string End;
  EXPECT_EQ(PlayThrough(FileName, End), "");
  ASSERT_EQ(Sim().Camera.Route.size(), 3u);
  Key(Qt::Key_F8, Qt::ShiftModifier);
  EXPECT_EQ(Sim().Camera.Route.size(), 3u);
  EXPECT_EQ(Sim().Camera.Route.back()->Name, "p2");
  EXPECT_EQ(ReadTextLines(Program.File("Route.txt")).Lines.size(), 17u) << "the take-back was the file's";
}

TEST_F(DemoWindow, DuringPlaybackOnlyThePlaybackKeysReachTheWindow) {
  Key(Qt::Key_F9);
  QTest::qWait(1500);
  std::string FileName;
  StopRecording(FileName);
  const uint32_t Shots = Sim().Work.Shots;

  // Dropped on the window, as the window system delivers a drop, the demo plays.
  QObject* Panel = Form->OpenGLPanel->InputReceiver();
  if (Panel->isWidgetType()) Panel = Form->windowHandle();
  QMimeData Data;
  Data.setUrls({QUrl::fromLocalFile(QString::fromStdString(FileName))});
  QDragEnterEvent Enter(QPoint(200, 200), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Panel, &Enter);
  QDropEvent Dropped(QPointF(200, 200), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Panel, &Dropped);
  QCoreApplication::processEvents();
  ASSERT_TRUE(Form->DemoPlaying());
  Key(Qt::Key_Space);  // a pause, no shot
  EXPECT_TRUE(Form->DemoPlayer()->Paused());
  Key(Qt::Key_Space);
  Key(Qt::Key_F9);  // no recording
  EXPECT_FALSE(Form->DemoRecording());
  Key(Qt::Key_Plus);
  Key(Qt::Key_Plus);
  EXPECT_EQ(Form->DemoPlayer()->Speed(), 4);
  for (int i = 0; i < 6; ++i) Key(Qt::Key_Minus);
  EXPECT_EQ(Form->DemoPlayer()->Speed(), 0.25);
  EXPECT_NE(Form->DemoPlayer()->StatusText().find(" / 0:01  1/4x"), std::string::npos)
      << Form->DemoPlayer()->StatusText();
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Form->DemoPlaying());
  QTest::qWait(100);
  EXPECT_EQ(Sim().Work.Shots, Shots);
  Key(Qt::Key_Space);  // the user's own keys again
  EXPECT_EQ(Sim().Work.Shots, Shots - 1);
}

TEST(DemoVideo, TwoRenderingsOfADemoHaveTheSameFrames) {
  TemporaryFolder Folder;
  setenv("XDG_DATA_HOME", Folder.Path().c_str(), 1);
  std::string FileName;
  {
    TMainForm Form(TFormOptions{.SlowFrameMs = 25});
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form.HRTimer.Started.load(); }));
    QTest::keyClick(&Form, Qt::Key_F9);
    ASSERT_TRUE(Form.DemoRecording());
    FileName = Form.DemoRecorder()->FileName();
    QTest::keyClick(&Form, Qt::Key_Space);
    QTest::keyPress(&Form, Qt::Key_Left);
    QTest::qWait(500);
    QTest::keyRelease(&Form, Qt::Key_Left);
    QTest::keyClick(&Form, Qt::Key_Space);
    QTest::qWait(600);
  }  // closing the window ends the demo and keeps it
  const TDemo Demo = ReadDemoFile(FileName);
  std::vector<std::vector<uint8_t>> Frames;
  for (const char* Name : {"one.mkv", "two.mkv"}) {
    const TRecordResult Result = RecordFlight(
        {.FileName = Folder.File(Name), .Width = 320, .Height = 240, .RouteFile = {}, .DemoFile = FileName},
        stderr);
    ASSERT_EQ(Result.Status, 0);
    int Different = 0;
    const TVideoInfo Info = ReadVideo(Folder.File(Name), [&](int Index, const std::vector<uint8_t>& Rgb) {
      if (Frames.size() <= size_t(Index))
        Frames.push_back(Rgb);
      else
        Different += Rgb == Frames[size_t(Index)] ? 0 : 1;
    });
    EXPECT_EQ(Different, 0) << Name;
    // A frame's time of play for each video frame, and the last one shown.
    EXPECT_NEAR(Info.Frames, double(Demo.Ticks) * Demo.TickMs / 20, 2) << Name;
  }
  // Parts of it: as many frames as the whole rendering has there (the pictures are compared before the
  // encoder, below); a time outside it is refused.
  struct TPart {
    std::optional<int64_t> From, To;
    size_t First, End;  // the whole rendering's frames
  };
  const TPart kParts[] = {
      {500, 900, 25, 45}, {700, {}, 35, Frames.size()}, {{}, 300, 0, 15}, {510, 530, 25, 27}};
  for (const TPart& Part : kParts) {
    SCOPED_TRACE(std::to_string(Part.From.value_or(-1)) + " to " + std::to_string(Part.To.value_or(-1)));
    const std::string Clip = Folder.File("part.mkv");
    const TRecordResult Result = RecordFlight({.FileName = Clip,
                                               .Width = 320,
                                               .Height = 240,
                                               .RouteFile = {},
                                               .Overwrite = true,
                                               .DemoFile = FileName,
                                               .FromMs = Part.From,
                                               .ToMs = Part.To},
                                              stderr);
    ASSERT_EQ(Result.Status, 0);
    size_t Count = 0;
    ReadVideo(Clip, [&](int, const std::vector<uint8_t>&) { ++Count; });
    EXPECT_EQ(Count, Part.End - Part.First);
  }
  EXPECT_EQ(RecordFlight({.FileName = Folder.File("outside.mkv"),
                          .Width = 320,
                          .Height = 240,
                          .RouteFile = {},
                          .DemoFile = FileName,
                          .FromMs = 60'000},
                         stderr)
                .Status,
            2);
  EXPECT_FALSE(FileExists(Folder.File("outside.mkv")));
  // Its first digest changed by hand: the rendering stops there, says so and keeps what it made.
  std::string Text = ReadAll(FileName);
  const size_t At = Text.find("\nD ");
  ASSERT_NE(At, std::string::npos);
  const char Digit = Text[At + 3];
  Text[At + 3] = Digit == '0' ? '1' : '0';
  WriteAll(FileName, Text);
  const TRecordResult Result = RecordFlight({.FileName = Folder.File("three.mkv"),
                                             .Width = 320,
                                             .Height = 240,
                                             .RouteFile = {},
                                             .DemoFile = FileName},
                                            stderr);
  EXPECT_EQ(Result.Status, 1);
  EXPECT_EQ(Result.SavedAs, Folder.File("three-partial.mkv"));
  // The digest is taken at the first frame after the second: later where the recording skipped frames.
  EXPECT_NEAR(double(Result.FramesWritten), 1000.0 / 20 + 5, 6) << "a second of video, to the changed digest";

  // Cut inside the line after its first digest, as a crash leaves it: a whole video of its first second,
  // and a line that says why it ends there, before the last line, which names the video.
  Text[At + 3] = Digit;
  const size_t Cut = Text.find('\n', At + 1) + 2;
  WriteAll(FileName, Text.substr(0, Cut));
  const std::string ReportFile = Folder.File("report.txt");
  std::FILE* Report = std::fopen(ReportFile.c_str(), "w");
  const TRecordResult CutResult = RecordFlight({.FileName = Folder.File("four.mkv"),
                                                .Width = 320,
                                                .Height = 240,
                                                .RouteFile = {},
                                                .DemoFile = FileName},
                                               Report);
  std::fclose(Report);
  EXPECT_EQ(CutResult.Status, 0);
  EXPECT_NEAR(double(CutResult.FramesWritten), 1000.0 / 20 + 5, 6);
  const std::string Said = ReadAll(ReportFile);
  EXPECT_NE(Said.find("\nThe demo was cut short at 0:01.\nRecorded " + Folder.File("four.mkv")),
            std::string::npos)
      << Said;
}

// A part of a demo rendered offscreen begins with the picture a whole rendering shows at its start and goes
// on with the same pictures, whether the frame there was drawn or skipped and whatever drawing drew before:
// the part before it is played unseen, and the last frame played is drawn from its own state.
TEST(DemoVideo, APartHasTheWholeRenderingsPictures) {
  // A demo whose frames come every two ticks or every five (a window that fell behind), with hits whose
  // flashes are drawn with drawing's own random numbers.
  TemporaryFolder Folder;
  const std::string File = Folder.File("part.vdemo");
  {
    TSimulation Sim(21);
    sessions::FaceTarget(Sim, 0, 150);  // shots hit it: its flashes turn by drawing's numbers
    for (size_t i = 1; i < Sim.Work.ObjList.size(); ++i) {
      const double Side = i % 2 ? -1 : 1;
      Sim.Work.ObjList[i]->Pos = {Side * 955, 200.0 * double(i) - 400, 300};
      Sim.Work.ObjList[i]->Del = {Side * (1 + double(i)), 0, 0};
    }
    Sim.StartRecording(std::make_unique<TDemoRecorder>(File, 10), "Virelune test", 10, 2, 21);
    for (int Frame = 0; Frame < 200; ++Frame) {
      for (int Tick = 0; Tick < (Frame % 4 == 3 ? 5 : 2); ++Tick) Sim.Tick();
      // Shots often at first, then now and then: between those, every particle dies.
      if (Frame % (Frame < 60 ? 6 : 60) == 0)
        Sim.Input(TDemoEvent{.Kind = TDemoEvent::EKind::KeyDown, .A = ' '});
      Sim.Frame();
    }
    Sim.StopRecording()->Finish();
  }
  const TDemo Demo = ReadDemoFile(File);
  const auto Pictures = [&Demo](int64_t From, int64_t Count) {
    TMainForm Form(
        TFormOptions{.StartFrameTimer = false, .Offscreen = QSize(320, 240), .FixedFrameTimeMs = 20});
    Form.setAttribute(Qt::WA_DontShowOnScreen);
    Form.show();
    Form.PlayDemo(Demo, "part");
    for (int64_t Frame = 0; Frame < From; ++Frame) EXPECT_EQ(Form.StepDemo(20, false), "");
    Form.DrawUndrawnFrame();
    std::vector<std::vector<uint8_t>> Shown;
    for (int64_t Frame = 0; Frame < Count; ++Frame) {
      EXPECT_EQ(Form.StepDemo(20), "");
      Shown.emplace_back(size_t(320) * 240 * 4);
      Form.OpenGLPanel->ReadFrame(320, 240, Shown.back().data());
    }
    return Shown;
  };
  // From any frame's time, the rest of the demo then plays to its digests: drawing the undrawn frame takes
  // nothing from the scene (the particles that died before it among them).
  {
    TMainForm Form(
        TFormOptions{.StartFrameTimer = false, .Offscreen = QSize(160, 120), .FixedFrameTimeMs = 20});
    Form.setAttribute(Qt::WA_DontShowOnScreen);
    Form.show();
    for (int64_t From = 1; From < 200; From += 3) {
      Form.PlayDemo(Demo, "part");
      for (int64_t Frame = 0; Frame < From; ++Frame) Form.StepDemo(20, false);
      Form.DrawUndrawnFrame();
      std::string Message;
      while (Form.DemoPlaying() && Message.empty()) Message = Form.StepDemo(20, false);
      ASSERT_EQ(Message, "") << "from frame " << From;
    }
  }
  const std::vector<std::vector<uint8_t>> Whole = Pictures(0, 120);
  for (const int64_t From : {1, 9, 10, 11, 12, 30, 57, 100}) {
    const std::vector<std::vector<uint8_t>> Part = Pictures(From, 20);
    for (size_t i = 0; i < Part.size() && size_t(From) + i < Whole.size(); ++i)
      EXPECT_TRUE(Part[i] == Whole[size_t(From) + i]) << "from frame " << From << ", its frame " << i;
  }
}

// The file manager's picture of a demo: the scene a third of the way in, at the width asked, written whole;
// a damaged demo gives no picture and status 1, and leaves a picture already there as it was.
TEST(DemoThumbnail, APictureOfTheSceneOrNone) {
  TemporaryFolder Folder;
  const std::string Png = Folder.File("thumb.png");
  ASSERT_EQ(WriteDemoThumbnail(DEMO_FIXTURES "/shots-and-hits.vdemo", Png, 256, stderr), 0);
  const QImage Picture(QString::fromStdString(Png));
  ASSERT_FALSE(Picture.isNull());
  EXPECT_EQ(Picture.size(), QSize(256, 144));
  // Not a blank picture: the room's floor, lit, among the dark.
  EXPECT_GT(CountPixels(Picture, [](QColor C) { return C.lightness() > 60; }), 500);
  EXPECT_GT(CountPixels(Picture, [](QColor C) { return C.lightness() < 20; }), 500);

  const std::string Damaged = Folder.File("damaged.vdemo");
  WriteAll(Damaged, ReadAll(DEMO_FIXTURES "/shots-and-hits.vdemo").substr(0, 300));
  const std::string Before = ReadAll(Png);
  EXPECT_EQ(WriteDemoThumbnail(Damaged, Png, 256, stderr), 1);
  EXPECT_EQ(ReadAll(Png), Before);
  EXPECT_EQ(WriteDemoThumbnail(Damaged, Folder.File("none.png"), 128, stderr), 1);
  EXPECT_FALSE(FileExists(Folder.File("none.png")));
}

// A demo cut short plays in the window to its last whole second, and the note under the position says so.
TEST_F(DemoWindow, ADemoCutShortSaysSoAtItsEnd) {
  Key(Qt::Key_F9);
  QTest::keyPress(Form.get(), Qt::Key_Up);
  QTest::qWait(2300);
  std::string FileName;
  StopRecording(FileName);
  QTest::keyRelease(Form.get(), Qt::Key_Up);
  const std::string Text = ReadAll(FileName);
  WriteAll(FileName, Text.substr(0, Text.rfind("\nend ") - 3));
  std::string End;
  EXPECT_EQ(PlayThrough(FileName, End), "");
  EXPECT_EQ(Form->RouteNote.At(), "The demo was cut short at 0:02.");
}

// The real program killed while it records a demo, in its first second and later: the demo is on the
// disk, and plays to its last whole second.
TEST(DemoProgram, ADemoOfAKilledProgramPlaysToItsLastWholeSecond) {
  for (const int KillAfterMs : {400, 2600}) {
    SCOPED_TRACE(KillAfterMs);
    TemporaryFolder Home;
    QProcess Window;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert("HOME", QString::fromStdString(Home.Path()));
    Environment.insert("XDG_DATA_HOME", QString::fromStdString(Home.File("data")));
    Environment.insert("XDG_CONFIG_HOME", QString::fromStdString(Home.File("config")));
    StartProgram(Window, VIRELUNE_PROGRAM, Environment);
    ASSERT_TRUE(Window.waitForStarted());
    const std::string Main = FindWindow(Window.processId(), "Virelune");
    ASSERT_FALSE(Main.empty());
    XdoTool({"windowfocus", "--sync", QString::fromStdString(Main)});
    std::vector<std::string> Demos;
    const auto DemoMade = [&] {
      Demos.clear();
      std::error_code NotYet;
      for (auto Entry = std::filesystem::recursive_directory_iterator(Home.File("data"), NotYet);
           !NotYet && Entry != std::filesystem::recursive_directory_iterator(); Entry.increment(NotYet))
        if (IsDemoFileName(Entry->path().string())) Demos.push_back(Entry->path().string());
      return !Demos.empty();
    };
    XdoTool({"key", "F9"});
    ASSERT_TRUE(QTest::qWaitFor(DemoMade, 30000)) << "F9 made no demo";
    XdoTool({"keydown", "Up"});
    QTest::qWait(KillAfterMs);
    ASSERT_EQ(::kill(pid_t(Window.processId()), SIGKILL), 0);
    ASSERT_TRUE(Window.waitForFinished(30000));
    XdoTool({"keyup", "Up"});
    ASSERT_TRUE(DemoMade());
    ASSERT_EQ(Demos.size(), 1u);
    std::string Line;
    EXPECT_TRUE(CheckDemoFile(Demos[0], "Virelune", Line)) << Line;
    const TDemo Demo = ReadDemoFile(Demos[0]);
    EXPECT_TRUE(Demo.CutShort);
    if (KillAfterMs < 1000)
      EXPECT_EQ(Line, "ok: 0:00, 0 ticks, cut short");
    else
      EXPECT_GE(Demo.Ticks, 100) << Line;
  }
}
}  // namespace
