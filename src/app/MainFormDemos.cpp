// Demos in the window: F9 records the scene's start and everything that reaches it; a demo file plays it
// back through the same commands, on a clock of its own.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "app/TMainForm.h"
#include "demo/DemoPlayer.h"
#include "demo/DemoRecorder.h"
#include "platform/MessageBox.h"
#include "platform/TextLinesFile.h"
#include "platform/qt/ToolkitNames.h"
#include "render/BitmapFont.h"
#include "render/OpenGL.h"
#include "render/WindowOverlay.h"
#include "sim/TSimulation.h"

namespace {
constexpr auto DemoNoteTime = std::chrono::seconds(3);

QString DemosFolder() {
  const QString Data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return Data.isEmpty() ? QString() : Data + "/Demos";
}

std::string BaseNameOf(const std::string& FileName) {
  const size_t Slash = FileName.rfind('/');
  std::string Name = Slash == std::string::npos ? FileName : FileName.substr(Slash + 1);
  if (IsDemoFileName(Name)) Name.resize(Name.size() - std::string(DemoExtension).size());
  return Name;
}
std::string DemoProgramName() {
  return std::string("Virelune ") + VIRELUNE_VERSION;
}
}  // namespace

bool TMainForm::DemoRecording() const {
  return FSim->Recorder() != nullptr;
}

const TDemoRecorder* TMainForm::DemoRecorder() const {
  return FSim->Recorder();
}

void TMainForm::ToggleDemoRecording() {
  if (FDemoPlayer) return;
  if (FSim->Recorder()) return StopDemoRecording();
  const QString Folder = DemosFolder();
  if (!QDir().mkpath(Folder)) {
    ShowErrorBox("The folder \"" + SystemFileName(Folder) + "\" for demos could not be made.",
                 QApplication::applicationName().toStdString());
    return;
  }
  const QString Stamp = QDateTime::currentDateTime().toString("yyyy-MM-dd HH.mm.ss");
  std::unique_ptr<TDemoRecorder> Recorder;
  try {
    // Two demos started within a second get a number after the second's name.
    for (int Copy = 1; !Recorder; ++Copy) {
      const QString Name = "Virelune demo " + Stamp + (Copy > 1 ? QString(" (%1)").arg(Copy) : QString());
      const std::string FileName = SystemFileName(Folder + "/" + Name + DemoExtension);
      if (FileExists(FileName) && Copy < 100) continue;
      Recorder = std::make_unique<TDemoRecorder>(FileName, HRTimer.Interval);
    }
  } catch (const std::exception& Error) {
    ShowErrorBox(Error.what(), QApplication::applicationName().toStdString());
    return;
  }
  FSim->StartRecording(std::move(Recorder), DemoProgramName(), HRTimer.Interval, uint32_t(FDiv),
                       std::random_device{}());
  try {
    // The header on the disk at once: a demo cut short in its first second still plays its start.
    FSim->Recorder()->Sync();
  } catch (const std::exception& Error) {
    FSim->StopRecording();
    ShowErrorBox(Error.what(), QApplication::applicationName().toStdString());
    return;
  }
  // A scene as large as a demo may hold (one a crafted demo left) leaves no room for its next state.
  if (FSim->Recorder()->Full()) return StopDemoRecording(EDemoEnd::Full);
  FDemoFlush.start();
}

void TMainForm::StopDemoRecording(EDemoEnd End) {
  std::unique_ptr<TDemoRecorder> Recorder = FSim->StopRecording();
  FDemoFlush.stop();
  if (!Recorder) return;
  std::string Message;
  try {
    Recorder->Finish();
    const std::string Length = DemoClockText(Recorder->Ticks(), HRTimer.Interval);
    if (End == EDemoEnd::ByUser)
      RouteNote.Show("Demo: " + BaseNameOf(Recorder->FileName()) + ", " + Length, DemoNoteTime);
    if (End == EDemoEnd::Full)
      Message = "The demo \"" + Recorder->FileName() + "\" ends at " + Length +
                ": it holds the most a demo may hold.";
  } catch (const std::exception& Error) {
    Message = Error.what();
  }
  if (Message.empty()) return;
  // Quiet: the window is going, or the failure was already said.
  if (End == EDemoEnd::Quietly) {
    std::fprintf(stderr, "%s\n", Message.c_str());
    return;
  }
  // A full demo's box is queued: the command that ended it finishes first (frames go on under a box).
  const std::string AppName = QApplication::applicationName().toStdString();
  if (End == EDemoEnd::Full)
    QTimer::singleShot(0, this, [Message, AppName] { ShowErrorBox(Message, AppName); });
  else
    ShowErrorBox(Message, AppName);
}

void TMainForm::PlayDemoBtClick() {
  const QString Folder = DemosFolder();
  QDir().mkpath(Folder);
  QFileDialog Dialog(this, "Play demo", Folder, QString("Demos (*%1);;All files (*)").arg(DemoExtension));
  Dialog.setFileMode(QFileDialog::ExistingFile);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return;
  PlayDemoFile(SystemFileName(Dialog.selectedFiles().front()));
}

void TMainForm::PlayDemoFile(const std::string& FileName) {
  try {
    PlayDemo(ReadDemoFile(FileName), BaseNameOf(FileName));
    FDemoFile = FileName;
  } catch (const std::exception& Error) {
    ShowErrorBox(Error.what(), QApplication::applicationName().toStdString());
  }
}

void TMainForm::PlayDemo(TDemo Demo, const std::string& Name) {
  if (Demo.Start.Targets.size() != FSim->Work.ObjList.size())
    throw std::runtime_error("The demo \"" + Name + "\" cannot be played: it holds " +
                             std::to_string(Demo.Start.Targets.size()) + " targets, the scene " +
                             std::to_string(FSim->Work.ObjList.size()));
  StopDemoRecording();
  StopDemoPlayback();
  FJoystickBeforeDemo = FSim->Camera.Joy.Enabled;
  {
    // From here only the demo moves the scene: the timer's next tick looks under the same lock.
    SceneGuard Lock(FSim->Lock);
    FSim->Restore(Demo.Start);
    FTicksFromTimer = false;
  }
  Routes.ForgetFlight();
  // What the user held is the demo's now: its releases are the playback's, and nothing is held after it.
  FHeldKeys.clear();
  FMouseHeld = false;
  FDemoPlayer = std::make_unique<TDemoPlayer>(std::move(Demo), Name);
  FDemoStepAt = std::chrono::steady_clock::now();
  // The start is the picture shown until the first frame comes: the one a part that begins before it
  // shows (the start is painted below).
  FUndrawnFrame = std::make_unique<TSceneSnapshot>(FSim->Snapshot());
  // The timeline follows the mouse, pressed or not.
  FTimeline = TDemoTimeline();
  FDemoFile.clear();
  FMarkIn.reset();
  FMarkOut.reset();
  // Each demo is first seen through its own eyes; the watcher's route stays loaded, its flight ends.
  FWatcher.Leave();
  FWatcher.NewRoute();
  FWatcherRouteFile.clear();
  ShowWatchItems();
  OpenGLPanel->Widget()->setMouseTracking(true);
  // The start shows at once, also where the demo's first frame comes later.
  PaintFrame();
  if (FOptions.StartFrameTimer) FDemoClock.start();
}

void TMainForm::StopDemoPlayback() {
  if (!FDemoPlayer) return;
  FDemoClock.stop();
  FDemoPlayer.reset();
  OpenGLPanel->Widget()->setMouseTracking(false);
  FTimeline.Dragging = false;
  FWatcher.Leave();
  ShowWatchItems();
  // The flight the watcher's route keys loaded is not the user camera's.
  Routes.ForgetFlight();
  // The user flies on from where the demo left the scene, holding nothing the demo held, with the
  // joystick switched as before.
  {
    SceneGuard Lock(FSim->Lock);
    TCtrl& Ctrl = FSim->Camera.Ctrl;
    Ctrl.KeyUp = Ctrl.KeyDw = Ctrl.KeyLf = Ctrl.KeyRg = false;
    Ctrl.TrackMouse = false;
    Ctrl.JoyX = Ctrl.JoyY = Ctrl.JoyZ = Ctrl.JoyR = 0;
    Ctrl.Button1 = Ctrl.Button2 = false;
    FSim->Camera.Joy.Enabled = FJoystickBeforeDemo;
  }
  FTicksFromTimer = true;
}

std::string TMainForm::StepDemo(double RealMs, bool Draw) {
  if (!FDemoPlayer) return {};
  // The watcher's camera moves on the window's frame time, paused or not, beside the demo.
  const bool WatcherMoved = FWatcher.Step(RealMs);
  const TDemoStep Step = FDemoPlayer->Step(*FSim, RealMs);
  if (Step.FrameDue && !Draw) {
    FUndrawnFrame = std::make_unique<TSceneSnapshot>(FSim->Snapshot());
  } else if (Step.FrameDue) {
    FUndrawnFrame.reset();
  }
  if (Step.WentItsOwnWay) {
    std::string Message = DemoWentItsOwnWay(*FDemoPlayer, Step);
    StopDemoPlayback();
    return Message;
  }
  if ((Step.FrameDue || WatcherMoved) && Draw) PaintFrame();
  // Held at its end (End), it waits for the user.
  if (FDemoPlayer->AtEnd() && !FDemoPlayer->Paused()) {
    // A demo whose recording was cut short played to its last whole second: the user is told why it
    // ends there.
    if (FDemoPlayer->Demo().CutShort) RouteNote.Show(DemoCutShort(FDemoPlayer->Demo()), 2 * DemoNoteTime);
    StopDemoPlayback();
  }
  return {};
}

void TMainForm::DrawUndrawnFrame() {
  if (!FUndrawnFrame) return;
  SceneGuard Lock(FSim->Lock);
  const TSceneSnapshot Now = FSim->Snapshot();
  // The particles as they are, the dead ones that wait for the next frame among them: the snapshot holds
  // the living alone, and the rest of the play must go on from the same list.
  std::vector<std::unique_ptr<TEff>> Particles = std::move(FSim->Effect.ObjList);
  FSim->Restore(*FUndrawnFrame);
  PaintFrame();
  FSim->Restore(Now);
  FSim->Effect.ObjList = std::move(Particles);
  FUndrawnFrame.reset();
}

bool TMainForm::PlaybackKey(int QtKey) {
  if (!FDemoPlayer) return false;
  TDemoPlayer& Player = *FDemoPlayer;
  const int64_t FiveSeconds = 5000 / std::max<int64_t>(1, Player.Demo().TickMs);
  switch (QtKey) {
    case Qt::Key_Escape:
      StopDemoPlayback();
      return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      Player.Faster();
      break;
    case Qt::Key_Minus:
      Player.Slower();
      break;
    case Qt::Key_Space:
      Player.SetPaused(!Player.Paused());
      // Play goes on from the picture shown, not from the time spent paused.
      FDemoStepAt = std::chrono::steady_clock::now();
      break;
    case Qt::Key_Comma:
    case Qt::Key_Period:
      if (!Player.Paused()) return true;
      if (QtKey == Qt::Key_Period || Player.Frame() > 0)
        SeekDemo(QtKey == Qt::Key_Period ? Player.Frame() + 1 : Player.Frame() - 1);
      break;
    case Qt::Key_Left:
      SeekDemo(Player.FrameAtTicks(std::max<int64_t>(0, Player.TicksDone() - FiveSeconds)));
      break;
    case Qt::Key_Right:
      SeekDemo(Player.FrameAtTicks(Player.TicksDone() + FiveSeconds));
      break;
    case Qt::Key_Home:
      SeekDemo(0);
      break;
    case Qt::Key_End:
      // The last frame, held: the user looks, then flies on with Escape.
      Player.SetPaused(true);
      SeekDemo(Player.Frames());
      break;
    case Qt::Key_I:
    case Qt::Key_O:
      // The part to render, as video editors mark it; the recording dialog offers it.
      (QtKey == Qt::Key_I ? FMarkIn : FMarkOut) = Player.TicksDone();
      break;
    case Qt::Key_R:
      if (!(QApplication::keyboardModifiers() & Qt::ControlModifier)) return false;
      RecordBtClick();
      return true;
    default:
      return false;
  }
  if (FDemoPlayer) {
    FTimeline.Show();
    PaintFrame();
  }
  return true;
}

void TMainForm::SeekDemo(size_t N) {
  if (!FDemoPlayer) return;
  TDemoStep Step;
  std::string Message;
  try {
    SceneGuard Lock(FSim->Lock);
    Step = FDemoPlayer->SeekToFrame(*FSim, N);
    if (Step.WentItsOwnWay) Message = DemoWentItsOwnWay(*FDemoPlayer, Step);
  } catch (const std::exception& Error) {
    Message = std::string("The demo cannot be played there: ") + Error.what() + ".";
  }
  if (!Message.empty()) {
    StopDemoPlayback();
    ShowErrorBox(Message, QApplication::applicationName().toStdString());
    return;
  }
  // The play goes on from here: the time the seek took is not played at once after it.
  FDemoStepAt = std::chrono::steady_clock::now();
  PaintFrame();
}

void TMainForm::DemoMouse(QEvent::Type Type, const QPoint& At, TShiftState Shift) {
  const QSize Size = OpenGLPanel->Widget()->size();
  const TDemoTimeline::TLayout Layout = TDemoTimeline::Layout(Size.width(), Size.height());
  bool Repaint = FTimeline.MouseMoved(At.x(), At.y(), Size.width(), Size.height());
  if (Type == QEvent::MouseButtonPress && TDemoTimeline::Contains(Layout, At.x(), At.y()))
    FTimeline.Dragging = true;
  if (FTimeline.Dragging && Type != QEvent::MouseButtonRelease) {
    SeekDemo(TDemoTimeline::FrameAt(*FDemoPlayer, Layout, At.x()));
    Repaint = false;  // the seek showed its picture
  } else if (WatchingOwnCamera()) {
    // It turns and climbs at the watcher's next frame, as the user camera does.
    cCamera& Camera = FWatcher.Camera;
    if (Type == QEvent::MouseButtonPress) Camera.MouseDown(At.x(), At.y(), Shift);
    if (Type == QEvent::MouseMove) Camera.MouseMove(At.x(), At.y(), Shift);
    if (Type == QEvent::MouseButtonRelease) Camera.MouseUp(Shift);
  }
  if (Type == QEvent::MouseButtonRelease) FTimeline.Dragging = false;
  if (Repaint && FDemoPlayer) PaintFrame();
}

void TMainForm::DrawDemoMark() const {
  // A video of a demo shows the scene alone.
  const TDemoRecorder* Recorder = FSim->Recorder();
  if ((!Recorder && !FDemoPlayer) || !FOptions.Offscreen.isEmpty()) return;
  const TWindowOverlay Overlay;
  const int X = Overlay.Width() - 130, Y = 20;
  if (Recorder) {
    // A red mark and the demo's length, above the frame time, where no other text stands.
    glColor3f(1, 0, 0);
    glRecti(X, Y, X + 8, Y + 8);
    PrintText(X + 12, Y, "Demo " + DemoClockText(Recorder->Ticks(), HRTimer.Interval));
  } else if (FTimeline.Shown()) {
    FTimeline.Draw(*FDemoPlayer, Overlay.Width(), Overlay.Height(), FMarkIn, FMarkOut);
  } else {
    glColor3f(1, 1, 1);
    PrintText(X - (FDemoPlayer->Paused() ? 60 : 0), Y, FDemoPlayer->StatusText());
  }
  // Which view shows, above the mark or the timeline.
  if (FDemoPlayer) {
    const int Above = FTimeline.Shown() ? Overlay.Height() -
                                              TDemoTimeline::Layout(Overlay.Width(), Overlay.Height()).Top + 6
                                        : Y + 16;
    glColor3f(1, 1, 0.6f);
    PrintText(X, Above, FWatcher.Active() ? "Own camera" : "Demo's eyes");
  }
}

void TMainForm::ShowWatchItems() {
  Panels.DemoEyesBt->setEnabled(DemoPlaying());
  Panels.OwnCameraBt->setEnabled(DemoPlaying());
  Panels.DemoEyesBt->setChecked(DemoPlaying() && !FWatcher.Active());
  Panels.OwnCameraBt->setChecked(DemoPlaying() && FWatcher.Active());
}
