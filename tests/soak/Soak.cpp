// Drives the real window with random input for a given time, as a restless user would: every command key,
// held arrow keys, drags with each mouse button, wheel turns, resizes down to the minimum size, the
// options menu, the panels' buttons and the about box, routes recorded, loaded and played, a virtual
// joystick moving. Then checks that the window still answers, closes in order, left a route file that
// reads back, and answered every frame event it posted.
// Usage: virelune_soak [seconds] [seed]; exit status 0 when every check holds.
#include <SDL.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/ProgramObjects.h"
#include "app/RecordingDialog.h"
#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "camera/RouteText.h"
#include "camera/cCamera.h"
#include "platform/MessageBox.h"
#include "platform/TextLinesFile.h"
#include "tests/app/VirtualStick.h"
#include "tests/platform/TemporaryFolder.h"
#include "tests/sanitizers/ResidentGlDriver.h"
#include "ui/ClickLabel.h"

namespace {

int Failures = 0;

void Check(bool Holds, const std::string& What) {
  std::printf("%s: %s\n", Holds ? "ok  " : "FAIL", What.c_str());
  if (!Holds) ++Failures;
}

// One random step of input at a time. While a modal box or the menu is open, the steps only deal with it,
// as a user would.
class TRestlessUser {
 public:
  TRestlessUser(TMainForm& Form, TVirtualStick& Stick, uint32_t Seed)
      : FForm(Form), FStick(Stick), FRandom(Seed) {}

  void Step() {
    if (QWidget* Popup = QApplication::activePopupWidget()) return AnswerMenu(Popup);
    if (AnswerBox()) return;
    ++FSteps;
    MoveStick();
    if (FDragButton != Qt::NoButton)
      Drag();
    else
      Act();
  }

  // Deals with a modal box, if one is open; a step that opened it is waiting for it inside its loop.
  bool AnswerBox() {
    QWidget* Modal = QApplication::activeModalWidget();
    if (!Modal) return false;
    if (FClosing || Chance(10)) {
      // Escape closes the about box and the error box alike.
      QTest::keyClick(Modal, Qt::Key_Escape);
      ++FBoxes;
    }
    return true;
  }

  // From now on every box is closed as it opens: a recording can still end with one after the last step.
  void CloseBoxesFromNowOn() { FClosing = true; }

  // Lets go of every key and button still held.
  void LetGo() {
    for (Qt::Key Key : FHeld) QTest::keyRelease(&FForm, Key);
    FHeld.clear();
    if (FDragButton != Qt::NoButton)
      SendMouse(QEvent::MouseButtonRelease, FDragAt, FDragButton, Qt::NoButton);
    FDragButton = Qt::NoButton;
    if (FStick.Stick())
      for (int Button = 0; Button < 4; ++Button) SDL_JoystickSetVirtualButton(FStick.Stick(), Button, 0);
  }

  std::string Counts() const {
    return std::to_string(FSteps) + " steps, " + std::to_string(FMenus) + " menu choices, " +
           std::to_string(FBoxes) + " boxes closed, " + std::to_string(FPlugs) + " joystick plugs, " +
           std::to_string(FRouteKeys) + " route keys checked";
  }
  // The checkpoints the route keys left in the route file: those F8 added less those Shift+F8 took back.
  int64_t RoutePointsKept() const { return int64_t(FRoutePoints) - int64_t(FRoutePointsTakenBack); }

 private:
  int Pick(int Count) { return std::uniform_int_distribution<int>(0, Count - 1)(FRandom); }
  bool Chance(int Percent) { return Pick(100) < Percent; }

  void Act() {
    switch (Pick(10)) {
      case 0:
      case 1:
        return PressCommandKey();
      case 2:
      case 3:
        return HoldOrReleaseArrow();
      case 4:
        return StartDrag();
      case 5:
        return TurnWheel();
      case 6:
        return Resize();
      case 7:
        return ClickPanelButton();
      case 8:
        return OpenMenu();
      default:
        return;  // a pause: frames go on
    }
  }

  void PressCommandKey() {
    static const Qt::Key Keys[] = {Qt::Key_Return, Qt::Key_Space, Qt::Key_Home,   Qt::Key_F1, Qt::Key_F2,
                                   Qt::Key_F3,     Qt::Key_F4,    Qt::Key_F5,     Qt::Key_F6, Qt::Key_F7,
                                   Qt::Key_F8,     Qt::Key_C,     Qt::Key_G,      Qt::Key_J,  Qt::Key_K,
                                   Qt::Key_L,      Qt::Key_O,     Qt::Key_P,      Qt::Key_R,  Qt::Key_S,
                                   Qt::Key_W,      Qt::Key_X,     Qt::Key_Escape, Qt::Key_F8, Qt::Key_F8};
    const Qt::Key Key = Keys[Pick(std::size(Keys))];  // F8 thrice: its checks need it often
    // The about box comes by F2 and Home: rarely, so that the rest has its time.
    if ((Key == Qt::Key_F2 || Key == Qt::Key_Home) && !Chance(10)) return;
    // Now and then with Shift, Ctrl or both: Shift+F8 takes a checkpoint back, Ctrl+O and Ctrl+Shift+S ask
    // for a file in a modal dialog, Ctrl+R opens the recording dialog.
    const int Roll = Pick(100);
    const Qt::KeyboardModifiers Modifiers = Roll < 10   ? Qt::KeyboardModifiers(Qt::ShiftModifier)
                                            : Roll < 14 ? Qt::KeyboardModifiers(Qt::ControlModifier)
                                            : Roll < 17 ? Qt::ControlModifier | Qt::ShiftModifier
                                                        : Qt::KeyboardModifiers(Qt::NoModifier);
    if (Key != Qt::Key_F8) return QTest::keyClick(&FForm, Key, Modifiers);
    if (!(Modifiers & Qt::ShiftModifier)) ++FRoutePoints;
    // F8 adds one checkpoint to the route file and Shift+F8 takes one back while there is one, Ctrl held
    // or not.
    ++FRouteKeys;
    const std::string File = FForm.Routes.FileName();
    const int Before = RouteFileCheckpoints(File);
    QTest::keyClick(&FForm, Key, Modifiers);
    const int After = RouteFileCheckpoints(File);
    if (Modifiers & Qt::ShiftModifier && Before > 0) ++FRoutePointsTakenBack;
    const int Expected =
        Modifiers & Qt::ShiftModifier ? std::max(Before - 1, std::min(Before, 0)) : std::max(Before, 0) + 1;
    if (After != Expected || FForm.Routes.FileName() != File)
      Check(false, "a route key changed the route file from " + std::to_string(Before) + " to " +
                       std::to_string(After) + " checkpoints (-1: no file) instead of " +
                       std::to_string(Expected));
  }

  // The checkpoints of the route file, -1 when there is none; a file that does not read is a failure.
  static int RouteFileCheckpoints(const std::string& File) {
    if (!FileExists(File)) return -1;
    try {
      return int(ParseRouteLines(ReadTextLines(File).Lines).size());
    } catch (const std::exception& Error) {
      Check(false, std::string("the route file reads back: ") + Error.what());
      return -1;
    }
  }

  void HoldOrReleaseArrow() {
    static const Qt::Key Arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    const Qt::Key Key = Arrows[Pick(4)];
    const auto Held = std::find(FHeld.begin(), FHeld.end(), Key);
    if (Held != FHeld.end()) {
      QTest::keyRelease(&FForm, Key);
      FHeld.erase(Held);
    } else {
      QTest::keyPress(&FForm, Key);
      FHeld.push_back(Key);
    }
  }

  QPoint RandomPanelPoint() {
    const QWidget* Panel = FForm.OpenGLPanel->Widget();
    return {Pick(std::max(1, Panel->width())), Pick(std::max(1, Panel->height()))};
  }

  void SendMouse(QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
    QMouseEvent Event(Type, QPointF(At), FForm.mapToGlobal(QPointF(At)), Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(FForm.OpenGLPanel->InputReceiver(), &Event);
  }

  void StartDrag() {
    static const Qt::MouseButton Buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    FDragButton = Buttons[Pick(3)];
    FDragAt = RandomPanelPoint();
    FDragMoves = 1 + Pick(20);
    SendMouse(QEvent::MouseButtonPress, FDragAt, FDragButton, FDragButton);
  }

  void Drag() {
    FDragAt += QPoint(Pick(41) - 20, Pick(41) - 20);
    if (--FDragMoves > 0) return SendMouse(QEvent::MouseMove, FDragAt, Qt::NoButton, FDragButton);
    SendMouse(QEvent::MouseButtonRelease, FDragAt, FDragButton, Qt::NoButton);
    FDragButton = Qt::NoButton;
  }

  void TurnWheel() {
    const QPointF At(RandomPanelPoint());
    QWheelEvent Event(At, FForm.mapToGlobal(At), QPoint(), QPoint(0, (Pick(7) - 3) * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(FForm.OpenGLPanel->InputReceiver(), &Event);
  }

  void Resize() {
    // Now and then the smallest size the window allows, or below it; otherwise anything up to 1200 x 900.
    if (Chance(30))
      FForm.resize(FForm.minimumSize() - QSize(Pick(50), Pick(50)));
    else
      FForm.resize(200 + Pick(1000), 150 + Pick(750));
  }

  void ClickPanelButton() {
    std::vector<QWidget*> Targets;
    for (QAbstractButton* Button : FForm.findChildren<QAbstractButton*>())
      if (Button->isVisible() && Button->isEnabled()) Targets.push_back(Button);
    if (FForm.Panels.HomeLabel->isVisible()) Targets.push_back(FForm.Panels.HomeLabel);
    QTreeWidget* List = FForm.Panels.ProdList;
    if (List->isVisible() && List->topLevelItemCount() > 0) Targets.push_back(List);
    if (Targets.empty()) return;
    QWidget* Target = Targets[Pick(int(Targets.size()))];
    if (Target != List) return QTest::mouseClick(Target, Qt::LeftButton);
    // A row of the products list: selected by a click, opened by a double-click (no browser is known
    // to the soak's desktop, so nothing starts).
    const QRect Row = List->visualItemRect(List->topLevelItem(Pick(List->topLevelItemCount())));
    if (!Row.isValid()) return;
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, Row.center());
    if (Chance(50)) QTest::mouseDClick(List->viewport(), Qt::LeftButton, {}, Row.center());
  }

  void OpenMenu() {
    QToolButton* Options = FForm.Panels.OptionBt;
    if (Options->isVisible()) QTest::mouseClick(Options, Qt::LeftButton);
  }

  void AnswerMenu(QWidget* Popup) {
    // Looks a moment, then leaves it or takes one of its items by the keyboard.
    if (!Chance(20)) return;
    ++FMenus;
    if (Chance(30)) return QTest::keyClick(Popup, Qt::Key_Escape);
    auto* Menu = qobject_cast<QMenu*>(Popup);
    const int Downs = Menu ? Pick(int(Menu->actions().size()) + 1) : 0;
    for (int i = 0; i < Downs; ++i) QTest::keyClick(Popup, Qt::Key_Down);
    QTest::keyClick(Popup, Qt::Key_Return);
  }

  void MoveStick() {
    // Now and then the stick is pulled out, or plugged in again.
    if (Pick(200) == 0) {
      if (FStick.Stick())
        FStick.Detach();
      else
        FStick.Attach();
      ++FPlugs;
    }
    SDL_Joystick* Stick = FStick.Stick();
    if (!Stick || !Chance(20)) return;
    SDL_JoystickSetVirtualAxis(Stick, Pick(4), int16_t(Pick(65536) - 32768));
    SDL_JoystickSetVirtualButton(Stick, Pick(4), uint8_t(Pick(2)));
    static const uint8_t Hats[] = {SDL_HAT_CENTERED, SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT};
    SDL_JoystickSetVirtualHat(Stick, 0, Hats[Pick(5)]);
  }

  TMainForm& FForm;
  TVirtualStick& FStick;
  std::mt19937 FRandom;
  uint64_t FSteps = 0, FMenus = 0, FBoxes = 0, FPlugs = 0;
  uint64_t FRoutePoints = 0, FRoutePointsTakenBack = 0, FRouteKeys = 0;
  std::vector<Qt::Key> FHeld;
  Qt::MouseButton FDragButton = Qt::NoButton;
  QPoint FDragAt;
  int FDragMoves = 0;
  bool FClosing = false;
};

void RunEventsFor(int Ms) {
  QElapsedTimer Clock;
  Clock.start();
  while (Clock.elapsed() < Ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The route file loads as the program loads it: every line a checkpoint, the points the route keys kept
// in it, and F4's built-in route when F4 (or a recording) found no file and wrote it first. The route keys
// are its only writers here: the file dialogs are always cancelled.
void CheckRouteFile(const std::string& FileName, int64_t PointsKept) {
  if (!FileExists(FileName)) return Check(PointsKept == 0, "no route file, and no point was recorded");
  try {
    cCamera Reader;
    Reader.LoadRoute(FileName);
    const int64_t Points = int64_t(Reader.Route.size());
    Check(Points == PointsKept || Points == 18 + PointsKept,
          "the route file holds " + std::to_string(Points) + " checkpoints, all well formed: the " +
              std::to_string(PointsKept) + " the route keys kept, after the built-in route or not");
  } catch (const std::exception& Error) {
    Check(false, std::string("the route file reads back: ") + Error.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each check as it is made, also into a log file
  KeepGlDriverResident();
  const int Seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  const uint32_t Seed =
      argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : uint32_t(std::random_device{}());
  std::printf("soak for %d s, seed %u\n", Seconds, Seed);

  // A desktop of its own with no browser, so that the web links open nothing.
  TemporaryFolder Desktop, Program;
  for (const char* Name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"})
    setenv(Name, Desktop.Path().c_str(), 1);

  // A recording started from the dialog runs the program, not this soak.
  RecordingProgramForTests = VIRELUNE_PROGRAM;
  QSurfaceFormat::setDefaultFormat(TOpenGLPanel::PixelFormat());
  QApplication Application(argc, argv);
  QApplication::setApplicationName("Virelune");
  InstallToolkitMessageBoxes();
  TVirtualStick Stick;
  Check(Stick.Stick() != nullptr, "a virtual joystick is attached");

  TMainForm Form;
  Form.show();
  Check(QTest::qWaitForWindowExposed(&Form), "the window is shown");
  ProgramDir = Program.Path();

  // Steps come from this loop. A step that opens a modal box waits inside the box's loop, where the timer
  // answers the box.
  TRestlessUser User(Form, Stick, Seed);
  QTimer NestedSteps;
  QObject::connect(&NestedSteps, &QTimer::timeout, [&] { User.AnswerBox(); });
  NestedSteps.start(5);
  QElapsedTimer Clock;
  Clock.start();
  while (Clock.elapsed() < Seconds * 1000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    User.Step();
  }
  User.CloseBoxesFromNowOn();
  // Whatever is still open is closed, as the last steps would have.
  for (int i = 0; i < 20 && (QApplication::activePopupWidget() || QApplication::activeModalWidget()); ++i) {
    if (QWidget* Open = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                          : QApplication::activeModalWidget())
      QTest::keyClick(Open, Qt::Key_Escape);
    RunEventsFor(50);
  }
  User.LetGo();
  std::printf("%s\n", User.Counts().c_str());

  const uint64_t FramesBefore = Form.FrameStats().FrameEvents;
  RunEventsFor(1000);
  Check(Form.isVisible() && Form.FrameStats().FrameEvents > FramesBefore + 5,
        "the window still draws frames at the end (" +
            std::to_string(Form.FrameStats().FrameEvents - FramesBefore) + " in the last second)");

  // A flight still recording is stopped first, as a user would before closing: else closing asks.
  if (Form.RecordingDialog && Form.RecordingDialog->Recording()) Form.RecordingDialog->StopRecording();
  Form.close();
  RunEventsFor(200);  // frame events posted before the clock stopped arrive now
  const TFrameStats& Stats = Form.FrameStats();
  std::printf("frames: %llu posted, %llu answered, %llu after the stop, %llu skipped, %llu unexposed\n",
              (unsigned long long)Form.FramesPosted(), (unsigned long long)Stats.FrameEvents,
              (unsigned long long)Stats.StoppedFrames, (unsigned long long)Form.FramesSkipped(),
              (unsigned long long)Stats.UnexposedFrames);
  Check(Form.FramesPosted() == Stats.FrameEvents + Stats.StoppedFrames,
        "every frame event posted was answered");
  Check(Stats.UnevenFrames == 0, "every frame answered on the screen painted exactly once");
  CheckRouteFile(Form.Routes.FileName(), User.RoutePointsKept());
  return Failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
