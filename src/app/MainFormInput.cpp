// Keys, mouse and wheel: every key reaches the camera first, then the form's commands.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QWheelEvent>
#include <utility>

#include "app/ProgramObjects.h"
#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "app/VirtualKeys.h"
#include "camera/cCamera.h"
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
  if (Camera) Camera->KeyDown(Key, Shift);
  switch (Key) {
    case VK::Return:
    case VK::Space:
      ShowSightAndEndHint();
      if (Work) Work->Shot();
      break;
    case VK::Home:
    case VK::F2:
      AboutBtClick();
      break;
    case VK::F1:
      HelpBtClick();
      break;
    case VK::F3:
      MoreproductsBtClick();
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
    case 'L': {
      // Decided from OpenGL's present state, which follows the wish only at the next frame. Between two
      // contexts of the panel there is no such state.
      if (!RC) break;
      const uint8_t Light = Key == 'K' ? AmbientLight : CameraLight;
      OpenGLPanel->MakeCurrent();
      SetLightOn(Light, !IsLightEnabled(Light));
      break;
    }
    case 'O':  // pauses, then one step of each
      if (Shift & ssCtrl) {
        OpenRouteFile();
        break;
      }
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
      if (Shift & ssCtrl)
        RecordBtClick();
      else if (Camera)
        Camera->ResetPos();
      break;
    case 'S':
      if ((Shift & ssCtrl) && (Shift & ssShift)) {
        SaveRouteAs();
        break;
      }
      if (Work) Work->ResetPoints();
      if (Land) Land->ShowSight = !Land->ShowSight;
      HelpPanelTag = 1;
      break;
    case 'W':
      if (Land && RC) {
        OpenGLPanel->MakeCurrent();
        Land->SetWireFrame(!Land->WireFrame());
      }
      break;
    case VK::F4:
      LoadRoute();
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
    case VK::F8:
      if (Shift & ssShift)
        TakeBackRoutePt();
      else
        AddRoutePt();
      break;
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
      break;
    default:
      break;
  }
}

void TMainForm::FormKeyUp(uint16_t Key, TShiftState Shift) {
  if (Camera && Key != 0) Camera->KeyUp(Key, Shift);
}

void TMainForm::OpenGLPanelMouseDown(const QMouseEvent& Event) {
  if (Camera)
    Camera->MouseDown(Event.position().toPoint().x(), Event.position().toPoint().y(),
                      ShiftStateOf(Event.modifiers(), Event.buttons()));
}

void TMainForm::OpenGLPanelMouseMove(const QMouseEvent& Event) {
  if (Camera)
    Camera->MouseMove(Event.position().toPoint().x(), Event.position().toPoint().y(),
                      ShiftStateOf(Event.modifiers(), Event.buttons()));
}

void TMainForm::OpenGLPanelMouseUp(const QMouseEvent& Event) {
  if (Camera) Camera->MouseUp(ShiftStateOf(Event.modifiers(), Event.buttons()));
}

void TMainForm::wheelEvent(QWheelEvent* Event) {
  MouseWheel(*Event);
  Event->ignore();
}

void TMainForm::MouseWheel(const QWheelEvent& Event) {
  // One notch of 120 arrives as 15; the division truncates towards zero.
  if (Camera) Camera->MouseWheel(Event.angleDelta().y() / 8);
}
