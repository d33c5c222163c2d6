// The main window: owns the drawing panel and its OpenGL context, the frame clock and the order in which
// the scene objects are made and freed.
#pragma once

#include <QEvent>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/DemoTimeline.h"
#include "app/RouteFiles.h"
#include "app/TimedText.h"
#include "camera/WatcherCamera.h"
#include "camera/cCamera.h"
#include "platform/GlyphRasterizer.h"
#include "platform/PeriodicTimer.h"
#include "ui/SidePanels.h"

struct TDemo;
struct TSceneSnapshot;
struct TDemoEvent;
class TDemoPlayer;
class TDemoRecorder;
class TSimulation;
class QDropEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QOpenGLContext;
class QSurface;
class TOpenGLPanel;
class TRecordingDialog;

// The frame event the timer thread posts to the main window. Posted events are never merged.
inline constexpr QEvent::Type WM_FRAME = QEvent::Type(0x0401);

struct THRTimer {
  std::atomic<bool> Started{false};  // ticks and frame events are answered only while set
  uint32_t ID = 0;                   // 0 when no timer exists
  uint32_t Resolution = 0;           // the system's finest period in ms, 0 if unknown
  uint32_t Interval = 0;             // the tick period in ms
};

// What is drawn over the scene: the overlay (heading, position, frame time, score) with the hint line
// while it lasts, without it (a video: a prompt to press keys means nothing there), or nothing.
enum class EOverlay : uint8_t { WithHint, WithoutHint, None };

// Ways to run the form: the window uses the defaults; a recording, the benchmark and the tests set others.
struct TFormOptions {
  bool StartFrameTimer = true;  // false: ticks are driven by hand through TimerCallback
  bool DrawScene = true;        // false: frames are cleared and shown only (the floor cost, a flight counted)
  bool MeasureStages = false;   // true: each paint waits for the renderer (glFinish) and times its stages
  QSize Offscreen{};            // not empty: frames are drawn offscreen at this size (a recording)
  double FixedFrameTimeMs = 0;  // not 0: the frame time the overlay shows, from the first frame on
  EOverlay Overlay = EOverlay::WithHint;
  std::optional<uint32_t> Seed = std::nullopt;  // the random numbers' one seed; none: from the clock
  double SlowFrameMs = 0;  // not 0: each paint lasts at least this long, as on a slow renderer
};

// What the frame loop has done, for the tests and the benchmark. Window thread.
struct TFrameStats {
  uint64_t FrameEvents = 0;      // frame events answered while running
  uint64_t StoppedFrames = 0;    // frame events that arrived after the clock had stopped
  uint64_t UnevenFrames = 0;     // frame events on an exposed window that did not paint exactly once
  uint64_t UnexposedFrames = 0;  // frame events while the window could not be drawn
  uint64_t Paints = 0;           // paints of the panel, frame events and window exposures alike
  // With MeasureStages, the last paint: the window thread issuing the clear and the scene, and the
  // renderer finishing it. The rest of FrameTime is the toolkit's: composition and swap.
  double IssueMs = 0;
  double RasterMs = 0;
};

class TMainForm : public QWidget {
  Q_OBJECT

 public:
  explicit TMainForm(TFormOptions Options = {});
  ~TMainForm() override;

  // Timer thread: counts ticks down and posts a frame event every FDiv ticks.
  void TimerCallback();
  // Window thread, where no timer thread runs (a recording, the tests, the benchmark): one frame's ticks
  // as the timer thread runs them, then the frame they make due drawn.
  void StepFrame();

  // Called by the drawing panel with its context current.
  void FormCreateGl();
  void OpenGLPanelResize(int Width, int Height);
  void PaintPanel();
  void OpenGLPanelMouseDown(const QMouseEvent& Event);
  void OpenGLPanelMouseMove(const QMouseEvent& Event);
  void OpenGLPanelMouseUp(const QMouseEvent& Event);
  void MouseWheel(const QWheelEvent& Event);

  // The simulation the window shows and steps: made with the form, whole until it goes. Every input that
  // changes it goes through its door (TSimulation::Input).
  TSimulation& Sim() { return *FSim; }
  const TSimulation& Sim() const { return *FSim; }
  // Demos. F9 starts and stops a recording into the Demos folder; a demo is played from a file (the
  // options menu, a drop, the command line) and stops at its end, at Escape, or where it goes its own
  // way. Failures are shown in the error box.
  void ToggleDemoRecording();
  // How a recording ends: by the user (a note with its length), at the most a demo may hold (a box says
  // so), or quietly (the window closing, a write that failed and said so): errors to the standard error.
  enum class EDemoEnd { ByUser, Full, Quietly };
  void StopDemoRecording(EDemoEnd End = EDemoEnd::ByUser);
  void PlayDemoFile(const std::string& FileName);
  // Plays a demo read: the scene becomes its start. Throws, changing nothing, when its scene is not this
  // one's. The window's own clock steps it unless the form runs without one (StepDemo, then).
  void PlayDemo(TDemo Demo, const std::string& Name);
  void PlayDemoBtClick();
  void StopDemoPlayback();
  bool DemoRecording() const;
  bool DemoPlaying() const { return FDemoPlayer != nullptr; }
  const TDemoRecorder* DemoRecorder() const;
  const TDemoPlayer* DemoPlayer() const { return FDemoPlayer.get(); }
  // One playback step: the ticks, frames and input due after RealMs more milliseconds of play, the frame
  // due drawn (unless Draw is false: then its state is kept for DrawUndrawnFrame). A demo that went its
  // own way stops: the message says where.
  std::string StepDemo(double RealMs, bool Draw = true);
  // Draws the picture a playback that drew every step would show now: the last frame played undrawn, from
  // its own state, or else the scene as it is (a video's part, a demo's thumbnail begin with it).
  void DrawUndrawnFrame();
  // A played demo to frame N, its picture shown; a seek that goes its own way stops it with the message.
  void SeekDemo(size_t N);
  // While a demo plays: the view from the watcher's own camera (Tab, the options menu), which starts where
  // the demo's eyes are, or from the demo's eyes. The route keys fly the watcher's camera.
  void WatchOwnCamera(bool Own);
  bool WatchingOwnCamera() const { return FDemoPlayer && FWatcher.Active(); }
  TWatcherCamera& Watcher() { return FWatcher; }
  std::string DemoAtStart;  // played as soon as the window shows the scene

  const TFrameStats& FrameStats() const { return FStats; }
  // Frames not drawn because the window thread was MaxPendingFrames behind. Any thread.
  uint64_t FramesSkipped() const { return FFramesSkipped.load(); }
  // Frames due and not yet drawn; one frame event at a time is in the queue for them. Any thread.
  int FramesOwed() const { return FFramesPending.load(); }
  // Frame events posted so far, each answered once it arrives. Any thread.
  uint64_t FramesPosted() const { return FFramesPosted.load(); }
  TOpenGLPanel* OpenGLPanel = nullptr;
  TSidePanels Panels;                           // over the drawing panel
  TRecordingDialog* RecordingDialog = nullptr;  // made at its first use, kept until the main window goes
  TRouteDocument Routes;                        // the route file the route keys work on
  TTimedText RouteNote;                         // the route file and its checkpoints, under the position
  THRTimer HRTimer;

  // The panels' and the menu's commands.
  void OptionBtClick();
  void UseJoystickBtClick();
  void HelpBtClick();
  void AboutBtClick();
  void MoreproductsBtClick();
  void RecordBtClick();
  // The route keys on the route file: F4, F8, and beyond them Ctrl+O, Shift+F8, Ctrl+Shift+S and a file
  // dropped on the window, which is opened and loaded. Failures are shown in the error box.
  void LoadRoute();
  void AddRoutePt();
  void OpenRouteFile();
  void TakeBackRoutePt();
  void SaveRouteAs();
  void RouteDropEvent(QDropEvent* Event);
  void AdvCloseBtClick();
  void CloseHelpBtClick();
  void HomeLabelClick();
  void ProdListDblClick();
  void ProdListSelectItem(bool Selected);

 protected:
  bool event(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  void FormShow();
  void FormClose();
  void FormDestroy();
  void FormKeyDown(uint16_t Key, TShiftState Shift);
  void FormKeyUp(uint16_t Key, TShiftState Shift);
  // The keys on the route file (F4, F8, Shift+F8, Ctrl+O, Ctrl+Shift+S), on RouteCamera; false for others.
  bool RouteFileKey(uint16_t Key, TShiftState Shift);
  // The keys and the mouse button held down on the scene are let go, through the simulation's door (a demo
  // being recorded keeps it): the window lost the keyboard to a box, a dialog or another window, and their
  // releases go there.
  void ReleaseHeld();
  // The route file for Ctrl+O and Ctrl+Shift+S, asked in the route file's folder; empty when cancelled.
  std::string AskRouteFileName(bool ToSave);
  void ShowRouteSummary();
  void WMFrame();
  // The frame drawn and shown.
  void PaintFrame();
  void TimerTick();
  bool PlaybackKey(int QtKey);
  void DrawDemoMark() const;
  // The options menu's two views: enabled while a demo plays, the one shown checked.
  void ShowWatchItems();
  // The mouse over the scene while a demo plays: the timeline shows, and a press or a drag on it seeks;
  // elsewhere the mouse steers the watcher's camera, in its view.
  void DemoMouse(QEvent::Type Type, const QPoint& At, TShiftState Shift);
  void RenderScene();
  void MakeGlObjects();
  void FreeGlObjects();
  void ApplyPixelRatio();
  void ContextAboutToGo();
  void KeepMinimumOuterSize();
  void KeepOnScreenAtStart();
  void ConnectSidePanels();
  void BuildHeadList();
  void BuildBodyList();
  // The user's figure where Camera stands, facing where it looks.
  void DrawUserFigure(const cCamera& Camera) const;
  // The camera the route keys work on: the watcher's while its view shows, else the user camera.
  cCamera& RouteCamera();
  // A key while a demo plays: Tab switches the view; in the watcher's view the arrows steer and the route
  // keys work. False when it is the playback's.
  bool WatcherKey(const QKeyEvent& Event, TShiftState Shift);
  static uint32_t TimerMinPeriod();
  void AcquirePostedFrames() const;
  void PostFrameEvent();

  QOpenGLContext* RC = nullptr;
  QMetaObject::Connection FContextGoing;  // RC's end frees what OpenGL holds for the scene
  QSurface* DC = nullptr;
  bool FInitialized = false;
  bool FStartFramed = false;        // the window manager has framed the window once
  uint32_t HeadDL = 0, BodyDL = 0;  // the user's figure
  uint32_t HeadTex = 0, BodyTex = 0;
  // The bitmap text's glyphs, rasterised at FGlyphRatio for the first context that needed them; later
  // contexts build their lists from them.
  std::vector<TGlyphBitmap> FPanelGlyphs;
  double FGlyphRatio = 0;
  // The glyphs at the screen's scale, rasterised on a thread of their own while the driver loads.
  std::future<std::vector<TGlyphBitmap>> FGlyphsComing;
  double FGlyphsComingRatio = 0;
  double FPixelRatio = 0;  // the display scale the context's font lists, lines and points are made for
  int32_t FCnt = 0;        // timer thread only, once running
  int32_t FDiv = 2;
  TFormOptions FOptions;
  PeriodicTimer FTimer;
  QTimer FJoystickPoll;  // reads the joystick every 10 ms on this thread
  QTimer FFramePoll;     // looks for the window manager's frame after the show
  int FFramePolls = 0;
  QRect FNormalGeometry;                   // the window's place before a full screen of F11's making
  std::atomic<uint64_t> FFramesPosted{0};  // every frame event posted, to order their hand-over
  std::atomic<int> FFramesPending{0};      // frames due and not yet drawn
  std::atomic<uint64_t> FFramesSkipped{0};
  static constexpr int MaxPendingFrames = 3;
  TFrameStats FStats;
  std::unique_ptr<TSimulation> FSim;
  std::unique_ptr<TDemoPlayer> FDemoPlayer;
  std::atomic<bool> FTicksFromTimer{true};  // off while a demo plays: its own clock runs the scene
  QTimer FDemoClock;                        // a demo's playback steps
  QTimer FDemoFlush;                        // a recorded demo written out every second
  std::chrono::steady_clock::time_point FDemoStepAt;
  bool FJoystickBeforeDemo = false;          // the user's joystick switch, given back when the demo stops
  TDemoTimeline FTimeline;                   // over the scene while a demo plays
  std::string FDemoFile;                     // the file of the demo played, if it came from one
  std::optional<int64_t> FMarkIn, FMarkOut;  // the part marked with I and O, in ticks of play
  std::unique_ptr<TSceneSnapshot> FUndrawnFrame;  // the state of the last frame played undrawn
  TWatcherCamera FWatcher;                        // the watcher's own camera over a demo played
  std::string FWatcherRouteFile;                  // the route file its route keys used last
  // What went down through the simulation's door and is not yet up: only these releases go through it.
  std::set<uint16_t> FHeldKeys;
  bool FMouseHeld = false;
};
