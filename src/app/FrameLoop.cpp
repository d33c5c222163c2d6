// The frame loop: ticks on the timer thread post frame events; each one draws one frame.
#include <QCoreApplication>
#include <QWindow>
#include <chrono>
#include <thread>

#include "app/ProgramObjects.h"
#include "app/StartStages.h"
#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "app/uHrpc.h"
#include "camera/cCamera.h"
#include "render/DrawnSolids.h"
#include "render/OpenGL.h"
#include "render/uLight.h"
#include "sim/TSimulation.h"

uint32_t TMainForm::TimerMinPeriod() {
  return SystemMinTimerPeriodMs();
}

void TMainForm::TimerCallback() {
  if (!HRTimer.Started || !FTicksFromTimer) return;
  --FCnt;
  if (FCnt <= 0) {
    // A frame is due. Frames are never merged, but only a few may be owed: were drawing slower than the
    // clock, the picture's lag behind the simulation would grow without end. A frame not owed is counted.
    // One frame event is in the queue at a time: the window thread's handler posts the next one when it
    // has drawn a frame and more are owed, so that the keys, the mouse and the other windows' paints
    // that arrived meanwhile are served between two frames.
    if (FFramesPending.load() < MaxPendingFrames) {
      if (FFramesPending.fetch_add(1) == 0) PostFrameEvent();
    } else {
      FFramesSkipped.fetch_add(1);
    }
    FCnt = FDiv;
  }
  TimerTick();
}

void TMainForm::TimerTick() {
  // Looked at again under the lock: a demo that starts meanwhile has the scene from its start on.
  SceneGuard Lock(FSim->Lock);
  if (FTicksFromTimer) FSim->Tick();
}

void TMainForm::StepFrame() {
  for (int i = 0; i < FDiv; ++i) TimerCallback();
  for (int i = 0; i < MaxPendingFrames && FFramesPending.load() > 0; ++i)
    QCoreApplication::sendPostedEvents(this, WM_FRAME);
}

void TMainForm::AcquirePostedFrames() const {
  // Pairs with the release in TimerCallback. The toolkit's queue already orders the hand-over of a
  // posted event; this makes the order visible to ThreadSanitizer, which cannot see the toolkit's locks.
  (void)FFramesPosted.load(std::memory_order_acquire);
}

void TMainForm::PostFrameEvent() {
  FFramesPosted.fetch_add(1, std::memory_order_release);
  QCoreApplication::postEvent(this, new QEvent(WM_FRAME));
}

bool TMainForm::event(QEvent* Event) {
  AcquirePostedFrames();
  if (Event->type() == WM_FRAME) {
    WMFrame();
    // Only this thread lowers the count, so the test and the decrement cannot be overtaken; the timer
    // thread, seeing none owed, posts the next event itself.
    if (FFramesPending.load() > 0 && FFramesPending.fetch_sub(1) > 1) PostFrameEvent();
    return true;
  }
  return QWidget::event(Event);
}

void TMainForm::WMFrame() {
  if (!HRTimer.Started) {
    ++FStats.StoppedFrames;
    return;
  }
  ++FStats.FrameEvents;
  if (FDemoPlayer) return;  // a demo draws the frames it recorded
  FSim->Frame();
  PaintFrame();
}

void TMainForm::PaintFrame() {
  // Only frames advance the overlay's frame-time window; repaints of a resize do not.
  FSim->Land.StepFrameTimeWindow(FOptions.FixedFrameTimeMs > 0 ? FOptions.FixedFrameTimeMs : FrameTime);

  // The panel paints (clear, scene) and shows the frame before PaintNow returns, so every frame event is
  // exactly one frame on the screen. Its update request is sent, not taken from the queue: flushing posted
  // events from inside a posted event's handler would let the outer loop run on into frame events posted
  // meanwhile, and never return while drawing is slower than the clock.
  const uint64_t PaintsBefore = FStats.Paints;
  FrameTimerStart();
  OpenGLPanel->PaintNow();
  FrameTimerStop();
  if (!OpenGLPanel->IsExposed())
    ++FStats.UnexposedFrames;  // nothing on the screen to draw to, e.g. before the first exposure
  else if (FStats.Paints - PaintsBefore != 1)
    ++FStats.UnevenFrames;
}

void TMainForm::PaintPanel() {
  using Clock = std::chrono::steady_clock;
  if (++FStats.Paints == 1) MarkStartStage("first paint begins");
  const auto Start = Clock::now();
  ApplyPixelRatio();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (FOptions.DrawScene) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    RenderScene();
  }
  if (FStats.Paints == 1) MarkStartStage("first paint issued");
  if (FOptions.SlowFrameMs > 0) {
    glFinish();
    std::this_thread::sleep_until(Start + std::chrono::duration<double, std::milli>(FOptions.SlowFrameMs));
  }
  if (!FOptions.MeasureStages) return;
  const auto Issued = Clock::now();
  glFinish();
  FStats.IssueMs = std::chrono::duration<double, std::milli>(Issued - Start).count();
  FStats.RasterMs = std::chrono::duration<double, std::milli>(Clock::now() - Issued).count();
}

void TMainForm::RenderScene() {
  const TSimulation& Sim = *FSim;
  // The watcher's own camera shows the demo's user from outside, as the fixed camera does; the fixed
  // camera is the demo's eyes' alone.
  const cCamera* Own = WatchingOwnCamera() ? &FWatcher.Camera : nullptr;
  const cCamera& Viewer = Own ? *Own : Sim.Camera;
  FrameSolids().Clear();
  glPolygonMode(GL_FRONT, Sim.Land.WireFrame() ? GL_LINE : GL_FILL);
  Viewer.GlLocate();
  // After the view is set, so positions and the spot direction are world coordinates.
  ApplyLights(Sim.Lights);
  ApplyLightDirection(Sim.Lights, CameraLight);
  Sim.Land.Draw(Sim.Camera);
  if (Own) {
    Sim.Camera.DrawMarker();
    DrawUserFigure(Sim.Camera);
    Own->Draw();  // the watcher's checkpoints
  } else {
    Sim.Camera.Draw();
    if (Sim.Camera.FixedCam) DrawUserFigure(Sim.Camera);
  }
  Sim.Work.Draw();
  Sim.Random.StartDrawing(uint32_t(Sim.Land.FreeCnt));
  Sim.Effect.Draw(Sim.Random);
  if (FOptions.Overlay == EOverlay::None) return;
  // The sight is where the demo's user aims: not in another camera's view.
  Sim.Land.DrawPositionInfo(Viewer, Sim.Land.ShowSight && !Own && !Sim.Camera.FixedCam,
                            !Sim.HintDone && FOptions.Overlay == EOverlay::WithHint, RouteNote.At());
  if (Sim.Land.ShowSight) Sim.Work.DrawPoints();
  DrawDemoMark();
}
