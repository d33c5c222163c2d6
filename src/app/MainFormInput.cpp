// Keys, mouse and wheel: every key reaches the camera first, then the form's commands.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QWheelEvent>
#include <utility>

#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "app/VirtualKeys.h"
#include "sim/TSimulation.h"

namespace {
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TShiftState State = 0;
  if (Modifiers & Qt::ShiftModifier) State |= ssShift;
  if (Modifiers & Qt::AltModifier) State |= ssAlt;
  if (Modifiers & Qt::ControlModifier) State |= ssCtrl;
  if (Buttons & Qt::LeftButton) State |= ssLeft;
  if (Buttons & Qt::RightButton) State |= ssRight;
  if (Buttons & Qt::MiddleButton) State |= ssMiddle;
  return State;
}
}  // namespace

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
  AcquirePostedFrames();
  // Another window took the keyboard, or a modal box blocks this one: what is held would never be let go.
  if (Watched == this &&
      (Event->type() == QEvent::WindowDeactivate || Event->type() == QEvent::WindowBlocked))
    ReleaseHeld();
  const bool IsKey = Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease;
  if (IsKey && ((OpenGLPanel && Watched == OpenGLPanel->InputReceiver()) ||
                (Watched->isWidgetType() && static_cast<QWidget*>(Watched)->window() == this))) {
    // Key preview: the form sees each key once, whichever of its widgets (or the drawing panel) has it.
    const auto* Key = static_cast<QKeyEvent*>(Event);
    // While a demo plays, the user's keys steer the playback and the watcher's camera.
    if (FDemoPlayer) {
      const bool Down = Event->type() == QEvent::KeyPress;
      if (!WatcherKey(*Key, ShiftStateOf(Key->modifiers(), QApplication::mouseButtons())) && Down)
        PlaybackKey(Key->key());
      return true;
    }
    // Held down, F9 would start and stop demos over and over.
    if (Key->isAutoRepeat() && Key->key() == Qt::Key_F9) return true;
    const TShiftState Shift = ShiftStateOf(Key->modifiers(), QApplication::mouseButtons());
    if (Event->type() == QEvent::KeyPress)
      FormKeyDown(VirtualKeyOf(*Key), Shift);
    else
      FormKeyUp(VirtualKeyOf(*Key), Shift);
    return true;
  }
  // A held key let go over another window of the program (the options menu's popup, which takes the keys
  // without taking the window's place): the scene lets it go too.
  if (Event->type() == QEvent::KeyRelease && !FHeldKeys.empty()) {
    const auto* Key = static_cast<QKeyEvent*>(Event);
    if (!Key->isAutoRepeat() && FHeldKeys.count(VirtualKeyOf(*Key)) > 0)
      FormKeyUp(VirtualKeyOf(*Key), ShiftStateOf(Key->modifiers(), QApplication::mouseButtons()));
  }
  // The same for the watcher's camera, whose arrows are all that it holds.
  if (Event->type() == QEvent::KeyRelease && WatchingOwnCamera()) {
    const auto* Key = static_cast<QKeyEvent*>(Event);
    if (!Key->isAutoRepeat() && Key->key() >= Qt::Key_Left && Key->key() <= Qt::Key_Down)
      WatcherKey(*Key, ShiftStateOf(Key->modifiers(), QApplication::mouseButtons()));
  }
  // A double-click anywhere in the products list, on a row or not, opens the selected row, once the list
  // has taken the click.
  if (Event->type() == QEvent::MouseButtonDblClick && Watched == Panels.ProdList->viewport())
    QMetaObject::invokeMethod(this, &TMainForm::ProdListDblClick, Qt::QueuedConnection);
  return QWidget::eventFilter(Watched, Event);
}

void TMainForm::FormKeyDown(uint16_t Key, TShiftState Shift) {
  if (Key == 0) return;
  // The window's own commands: boxes, files and the window. A demo keeps only what they do to the scene.
  switch (Key) {
    case VK::Home:
    case VK::F2:
      return AboutBtClick();
    case VK::F1:
      return HelpBtClick();
    case VK::F3:
      return MoreproductsBtClick();
    case VK::F9:
      return ToggleDemoRecording();
    case VK::F11:
      // Full screen and back to the same size and place (the toolkit's own return is off by the frame).
      // A full screen the window manager made has no place of F11's: the manager puts the window back.
      if (isFullScreen()) {
        const QRect Normal = std::exchange(FNormalGeometry, QRect());
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        if (Normal.isValid()) setGeometry(Normal);
      } else {
        FNormalGeometry = geometry();
        setWindowState(windowState() | Qt::WindowFullScreen);
      }
      return;
    case 'R':
      if (Shift & ssCtrl) return RecordBtClick();
      break;
    default:
      break;
  }
  if (RouteFileKey(Key, Shift)) return;
  FHeldKeys.insert(Key);
  FSim->Input(TDemoEvent{.Kind = TDemoEvent::EKind::KeyDown, .A = Key, .B = Shift});
}

bool TMainForm::RouteFileKey(uint16_t Key, TShiftState Shift) {
  const bool Ctrl = Shift & ssCtrl;
  if (Key == VK::F4) {
    LoadRoute();
  } else if (Key == VK::F8) {
    Shift& ssShift ? TakeBackRoutePt() : AddRoutePt();
  } else if (Key == 'O' && Ctrl) {
    OpenRouteFile();
  } else if (Key == 'S' && Ctrl && (Shift & ssShift)) {
    SaveRouteAs();
  } else {
    return false;
  }
  return true;
}

void TMainForm::FormKeyUp(uint16_t Key, TShiftState Shift) {
  // A key whose press opened a box or a file, or was pressed elsewhere, has no release in the scene.
  if (FHeldKeys.erase(Key) > 0)
    FSim->Input(TDemoEvent{.Kind = TDemoEvent::EKind::KeyUp, .A = Key, .B = Shift});
}

void TMainForm::ReleaseHeld() {
  const std::set<uint16_t> Keys = std::exchange(FHeldKeys, {});
  const bool Mouse = std::exchange(FMouseHeld, false);
  // A demo being played holds what it recorded; the watcher's camera lets go of what the user held.
  FWatcher.LetGo();
  if (FDemoPlayer) return;
  for (const uint16_t Key : Keys) FSim->Input(TDemoEvent{.Kind = TDemoEvent::EKind::KeyUp, .A = Key});
  if (Mouse) FSim->Input(TDemoEvent{.Kind = TDemoEvent::EKind::MouseUp});
}

void TMainForm::OpenGLPanelMouseDown(const QMouseEvent& Event) {
  if (FDemoPlayer)
    return DemoMouse(QEvent::MouseButtonPress, Event.position().toPoint(),
                     ShiftStateOf(Event.modifiers(), Event.buttons()));
  FMouseHeld = true;
  const QPoint At = Event.position().toPoint();
  FSim->Input(TDemoEvent{.Kind = TDemoEvent::EKind::MouseDown,
                         .A = At.x(),
                         .B = At.y(),
                         .C = ShiftStateOf(Event.modifiers(), Event.buttons())});
}

void TMainForm::OpenGLPanelMouseMove(const QMouseEvent& Event) {
  if (FDemoPlayer)
    return DemoMouse(QEvent::MouseMove, Event.position().toPoint(),
                     ShiftStateOf(Event.modifiers(), Event.buttons()));
  const QPoint At = Event.position().toPoint();
  FSim->Input(TDemoEvent{.Kind = TDemoEvent::EKind::MouseMove,
                         .A = At.x(),
                         .B = At.y(),
                         .C = ShiftStateOf(Event.modifiers(), Event.buttons())});
}

void TMainForm::OpenGLPanelMouseUp(const QMouseEvent& Event) {
  if (FDemoPlayer)
    return DemoMouse(QEvent::MouseButtonRelease, Event.position().toPoint(),
                     ShiftStateOf(Event.modifiers(), Event.buttons()));
  FMouseHeld = false;
  FSim->Input(
      TDemoEvent{.Kind = TDemoEvent::EKind::MouseUp, .C = ShiftStateOf(Event.modifiers(), Event.buttons())});
}

void TMainForm::wheelEvent(QWheelEvent* Event) {
  MouseWheel(*Event);
  Event->ignore();
}

void TMainForm::MouseWheel(const QWheelEvent& Event) {
  // The wheel climbs whatever modifiers are held; with Alt the toolkit turns a vertical wheel horizontal.
  const QPoint Delta = Event.angleDelta();
  const int Vertical = Delta.y() == 0 && (Event.modifiers() & Qt::AltModifier) ? Delta.x() : Delta.y();
  // One notch of 120 arrives as 15; the division truncates towards zero.
  if (WatchingOwnCamera()) return FWatcher.Camera.MouseWheel(Vertical / 8);
  if (FDemoPlayer) return;
  FSim->Input(TDemoEvent{.Kind = TDemoEvent::EKind::Wheel, .A = Vertical / 8});
}
