// Keys, mouse and wheel: every key reaches the camera first, then the form's commands.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QWheelEvent>
#include <mutex>
#include <utility>

#include "app/ProgramObjects.h"
#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "app/VirtualKeys.h"
#include "camera/cCamera.h"
#include "demo/DemoRecorder.h"
#include "demo/SceneSnapshot.h"
#include "render/SceneLock.h"
#include "render/uLight.h"
#include "scene/cEffect.h"
#include "scene/cLand.h"
#include "scene/cWork.h"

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
  const bool IsKey = Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease;
  if (IsKey && ((OpenGLPanel && Watched == OpenGLPanel->InputReceiver()) ||
                (Watched->isWidgetType() && static_cast<QWidget*>(Watched)->window() == this))) {
    // Key preview: the form sees each key once, whichever of its widgets (or the drawing panel) has it.
    const auto* Key = static_cast<QKeyEvent*>(Event);
    // While a demo plays, the user's keys only steer the playback.
    if (FDemoPlayer) {
      if (Event->type() == QEvent::KeyPress) PlaybackKey(Key->key());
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
  // A double-click anywhere in the products list, on a row or not, opens the selected row, once the list
  // has taken the click.
  if (Event->type() == QEvent::MouseButtonDblClick && Watched == Panels.ProdList->viewport())
    QMetaObject::invokeMethod(this, &TMainForm::ProdListDblClick, Qt::QueuedConnection);
  return QWidget::eventFilter(Watched, Event);
}

void TMainForm::ShowSightAndEndHint() {
  if (Land && !Land->ShowSight) Land->ShowSight = true;
  HelpPanelTag = 1;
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
    case VK::F4:
      return LoadRoute();
    case VK::F8:
      return Shift & ssShift ? TakeBackRoutePt() : AddRoutePt();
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
    case 'O':
      if (Shift & ssCtrl) return OpenRouteFile();
      break;
    case 'R':
      if (Shift & ssCtrl) return RecordBtClick();
      break;
    case 'S':
      if ((Shift & ssCtrl) && (Shift & ssShift)) return SaveRouteAs();
      break;
    default:
      break;
  }
  ApplySceneEvent(TDemoEvent{.Kind = TDemoEvent::EKind::KeyDown, .A = Key, .B = Shift});
}

void TMainForm::ApplySceneEvent(const TDemoEvent& Event) {
  using EKind = TDemoEvent::EKind;
  // Under the scene lock, so that a tick comes before or after the input, as the demo writes it; but
  // not around OpenGL: the light and wire-frame keys change only what is drawn, in this thread.
  const bool DrawingKey =
      Event.Kind == EKind::KeyDown && (Event.A == 'K' || Event.A == 'L' || Event.A == 'W');
  // The light keys switch what OpenGL has, the wire-frame key what the context shows: which way each went
  // is written (nothing, without a context), and a replay does just that.
  TDemoEvent Applied = Event;
  if (DrawingKey && !FDemoPlayer) {
    Applied.C = 0;
    if (RC && Event.A == 'W') {
      Applied.C = Land && !Land->WireFrame() ? 2 : 1;
    } else if (RC) {
      OpenGLPanel->MakeCurrent();
      Applied.C = IsLightEnabled(Event.A == 'K' ? AmbientLight : CameraLight) ? 1 : 2;
    }
  }
  std::unique_lock Lock(SceneMutex());
  if (FDemoRecorder) FDemoRecorder->Add(Applied);
  if (DrawingKey) Lock.unlock();
  switch (Event.Kind) {
    case EKind::KeyDown:
      return SceneKeyDown(uint16_t(Event.A), TShiftState(Event.B), Applied.C);
    case EKind::KeyUp:
      if (Camera) Camera->KeyUp(uint16_t(Event.A), TShiftState(Event.B));
      return;
    case EKind::MouseDown:
      if (Camera) Camera->MouseDown(Event.A, Event.B, TShiftState(Event.C));
      return;
    case EKind::MouseMove:
      if (Camera) Camera->MouseMove(Event.A, Event.B, TShiftState(Event.C));
      return;
    case EKind::MouseUp:
      if (Camera) Camera->MouseUp(TShiftState(Event.C));
      return;
    case EKind::Wheel:
      if (Camera) Camera->MouseWheel(Event.A);
      return;
    case EKind::Joystick:
      if (Camera) Camera->JoyApply(Event.Joy);
      return;
    case EKind::Route:
      if (Camera && Event.Route) RestoreRoute(*Event.Route);
      return;
    case EKind::Ticks:
    case EKind::Frame:
    case EKind::Digest:
      return;  // the clock's, not input
  }
}

void TMainForm::SceneKeyDown(uint16_t Key, TShiftState Shift, int SwitchTo) {
  if (Camera) Camera->KeyDown(Key, Shift);
  switch (Key) {
    case VK::Return:
    case VK::Space:
      ShowSightAndEndHint();
      if (Work) Work->Shot();
      break;
    case 'C':
      if (Camera) Camera->FixedCam = !Camera->FixedCam;
      break;
    case 'G':
      if (Work) Work->GFloor = !Work->GFloor;
      break;
    case 'J':
      if (Camera) Camera->Joy.Enabled = !Camera->Joy.Enabled;
      break;
    case 'K':
    case 'L':
      // Decided from OpenGL's present state, which follows the wish only at the next frame (SwitchTo, by
      // ApplySceneEvent). Between two contexts of the panel there is no such state.
      if (SwitchTo != 0) SetLightOn(Key == 'K' ? AmbientLight : CameraLight, SwitchTo == 2);
      break;
    case 'O':  // pauses, then one step of each
      if (Work) {
        Work->Pause = true;
        Work->Update();
      }
      if (Effect) {
        Effect->Pause = true;
        Effect->Update();
      }
      if (Land) {
        Land->Pause = true;
        Land->Update();
      }
      break;
    case 'P':
      if (Work) Work->Pause = !Work->Pause;
      if (Effect) Effect->Pause = !Effect->Pause;
      if (Land) Land->Pause = !Land->Pause;
      break;
    case 'R':
      if (Camera) Camera->ResetPos();
      break;
    case 'S':
      if (Work) Work->ResetPoints();
      if (Land) Land->ShowSight = !Land->ShowSight;
      HelpPanelTag = 1;
      break;
    case 'W':
      if (Land && RC && SwitchTo != 0) {
        OpenGLPanel->MakeCurrent();
        Land->SetWireFrame(SwitchTo == 2);
      }
      break;
    case VK::F5:
      if (Camera) Camera->PlayRoute();
      break;
    case VK::F6:
      if (Camera) Camera->RoutePlaying = !Camera->RoutePlaying;
      break;
    case VK::F7:
      if (Camera) Camera->RouteDisplay = !Camera->RouteDisplay;
      break;
    default:
      break;
  }
}

void TMainForm::FormKeyUp(uint16_t Key, TShiftState Shift) {
  if (Key != 0) ApplySceneEvent(TDemoEvent{.Kind = TDemoEvent::EKind::KeyUp, .A = Key, .B = Shift});
}

void TMainForm::OpenGLPanelMouseDown(const QMouseEvent& Event) {
  if (FDemoPlayer) return;
  const QPoint At = Event.position().toPoint();
  ApplySceneEvent(TDemoEvent{.Kind = TDemoEvent::EKind::MouseDown,
                             .A = At.x(),
                             .B = At.y(),
                             .C = ShiftStateOf(Event.modifiers(), Event.buttons())});
}

void TMainForm::OpenGLPanelMouseMove(const QMouseEvent& Event) {
  if (FDemoPlayer) return;
  const QPoint At = Event.position().toPoint();
  ApplySceneEvent(TDemoEvent{.Kind = TDemoEvent::EKind::MouseMove,
                             .A = At.x(),
                             .B = At.y(),
                             .C = ShiftStateOf(Event.modifiers(), Event.buttons())});
}

void TMainForm::OpenGLPanelMouseUp(const QMouseEvent& Event) {
  if (FDemoPlayer) return;
  ApplySceneEvent(
      TDemoEvent{.Kind = TDemoEvent::EKind::MouseUp, .C = ShiftStateOf(Event.modifiers(), Event.buttons())});
}

void TMainForm::wheelEvent(QWheelEvent* Event) {
  MouseWheel(*Event);
  Event->ignore();
}

void TMainForm::MouseWheel(const QWheelEvent& Event) {
  // One notch of 120 arrives as 15; the division truncates towards zero.
  if (FDemoPlayer) return;
  ApplySceneEvent(TDemoEvent{.Kind = TDemoEvent::EKind::Wheel, .A = Event.angleDelta().y() / 8});
}
