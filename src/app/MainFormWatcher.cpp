// The watcher's own camera over a demo played: Tab and the options menu switch the view, the arrow keys,
// the mouse, the wheel and the joystick steer it, and the route keys fly it. Nothing of it reaches the
// simulation.
#include <QKeyEvent>

#include "app/TMainForm.h"
#include "app/VirtualKeys.h"
#include "sim/TSimulation.h"

namespace {
constexpr auto WatcherNoteTime = std::chrono::seconds(3);

bool IsRouteKey(int QtKey, Qt::KeyboardModifiers Modifiers) {
  const bool Ctrl = Modifiers & Qt::ControlModifier;
  return (QtKey >= Qt::Key_F4 && QtKey <= Qt::Key_F8) || (Ctrl && QtKey == Qt::Key_O) ||
         (Ctrl && (Modifiers & Qt::ShiftModifier) && QtKey == Qt::Key_S);
}
}  // namespace

void TMainForm::WatchOwnCamera(bool Own) {
  if (!FDemoPlayer || Own == FWatcher.Active()) return;
  if (Own)
    FWatcher.Start(FSim->Camera);
  else
    FWatcher.Leave();
  ShowWatchItems();
  PaintFrame();
}

cCamera& TMainForm::RouteCamera() {
  return WatchingOwnCamera() ? FWatcher.Camera : FSim->Camera;
}

bool TMainForm::WatcherKey(const QKeyEvent& Event, TShiftState Shift) {
  const int QtKey = Event.key();
  const Qt::KeyboardModifiers Modifiers = Event.modifiers();
  const bool Down = Event.type() == QEvent::KeyPress, AutoRepeat = Event.isAutoRepeat();
  if (QtKey == Qt::Key_Tab || QtKey == Qt::Key_Backtab) {
    if (Down && !AutoRepeat) WatchOwnCamera(!FWatcher.Active());
    return true;
  }
  if (!WatchingOwnCamera()) {
    // The demo's own route is its user's: the route keys wait for the watcher's camera.
    if (!IsRouteKey(QtKey, Modifiers)) return false;
    if (Down && !AutoRepeat)
      RouteNote.Show("The route keys fly your own camera: press Tab for it.", WatcherNoteTime);
    return true;
  }
  // The plain arrow keys steer; with Shift they seek, as the playback's. A release lets go whatever is held
  // with it (Shift pressed meanwhile); a release the key's repeat makes holds on.
  if (const uint16_t Arrow = VirtualKeyOf(Event); Arrow >= VK::Left && Arrow <= VK::Down) {
    if (!Down) {
      if (!AutoRepeat) FWatcher.Camera.KeyUp(Arrow, 0);
      return true;
    }
    if (Modifiers & Qt::ShiftModifier) return false;
    FWatcher.Camera.KeyDown(Arrow, 0);
    return true;
  }
  if (!IsRouteKey(QtKey, Modifiers)) return false;
  if (!Down || AutoRepeat) return true;
  // The route file's keys as live, on this camera (RouteCamera); the flight's, on the watcher's.
  if (QtKey == Qt::Key_F5)
    FWatcher.FlyRoute();
  else if (QtKey == Qt::Key_F6)
    FWatcher.PauseFlight();
  else if (QtKey == Qt::Key_F7)
    FWatcher.Camera.RouteDisplay = !FWatcher.Camera.RouteDisplay;
  else
    RouteFileKey(VirtualKeyOf(Event), Shift);
  if (FDemoPlayer) PaintFrame();
  return true;
}
