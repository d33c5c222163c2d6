#include "app/TMainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

#include "app/ProgramObjects.h"
#include "app/RecordingDialog.h"
#include "app/StartStages.h"
#include "app/TOpenGLPanel.h"
#include "app/uHrpc.h"
#include "demo/DemoPlayer.h"
#include "demo/DemoRecorder.h"
#include "platform/FileNames.h"
#include "platform/MessageBox.h"
#include "platform/qt/TerminationSignals.h"
#include "platform/qt/ToolkitNames.h"
#include "render/BitmapFont.h"
#include "render/Geometry.h"
#include "render/NumberText.h"
#include "render/OpenGL.h"
#include "render/Random.h"
#include "render/TextureLoader.h"
#include "render/WindowOverlay.h"
#include "render/uLight.h"
#include "sim/TSimulation.h"
#include "ui/Pictures.h"
#include "ui/StoredText.h"
#include "ui/StoredTextSettings.h"
#include "ui/WindowMeasures.h"

namespace {
constexpr char ErrorCaption[] = "Error";
constexpr char NoDeviceContext[] = "Unable to get a device context.";
constexpr char NoRenderingContext[] = "Unable to create an OpenGL rendering context.";
constexpr char RenderingContextNotReleased[] = "Release of rendering context failed.";

// A set-up failure ends the process at once, as nothing can be drawn.
[[noreturn]] void FailSetUp(const char* Text) {
  ShowErrorBox(Text, ErrorCaption);
  std::fflush(nullptr);
  std::_Exit(EXIT_FAILURE);
}

// The bitmap text's glyphs, from the panel's font at a display scale. Any thread.
std::vector<TGlyphBitmap> PanelGlyphs(double Ratio) {
  const QFont PanelFont = TOpenGLPanel::TextFont();
  return RasterizeGlyphs(PanelFont.family().toStdString(), int(std::lround(PanelFont.pixelSize() * Ratio)),
                         500, 32, 222);
}

// What a new context must be told of the lights once: lighting, the light model and the attenuations.
void SetUpGlLights() {
  glEnable(GL_LIGHTING);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  glLightf(GL_LIGHT0 + AmbientLight, GL_CONSTANT_ATTENUATION, 1.0f);
  glLightf(GL_LIGHT0 + CameraLight, GL_CONSTANT_ATTENUATION, 0.8f);
  glLightf(GL_LIGHT0 + CameraLight, GL_SPOT_EXPONENT, 5.0f);
  glLightf(GL_LIGHT0 + CameraLight, GL_SPOT_CUTOFF, 35.0f);
  glLightf(GL_LIGHT0 + ShotLight, GL_CONSTANT_ATTENUATION, 2.0f);
  glLightf(GL_LIGHT0 + FireLight, GL_CONSTANT_ATTENUATION, 1.5f);
}
}  // namespace

// ---- Creation ---------------------------------------------------------------------------------------

TMainForm::TMainForm(TFormOptions Options) : FOptions(Options) {
  MainForm = this;

  // 1. Numbers are written and read with "." whatever the user's regional settings.
  SetDecimalSeparator('.');
  // 2. Tool tips: a pale blue-grey, shown for up to 10 s by the controls that carry one.
  QPalette TipPalette = QToolTip::palette();
  TipPalette.setColor(QPalette::ToolTipBase, QColor(228, 231, 237));
  QToolTip::setPalette(TipPalette);
  // 3. The caption: two stored texts.
  setWindowTitle(QString::fromLatin1(UnscrambleText(StoredProductName) + "  -  " +
                                     UnscrambleText(StoredCaptionTagline)));
  // 4. The simulation: both cameras, the lights' wishes and the targets, placed by random numbers that
  // differ from run to run unless a seed is given.
  FSim = std::make_unique<TSimulation>(FOptions.Seed.value_or(ClockSeed()));
  if (FOptions.FixedFrameTimeMs > 0) FSim->Land.FrmTimeShw = FOptions.FixedFrameTimeMs;
  // 5. The program's folder, where the route file lives.
  ProgramDir = RunningProgramFolder();
  if (ProgramDir.empty()) ProgramDir = SystemFileName(QCoreApplication::applicationDirPath()) + "/";
  // 6. Frame clock: 100 ticks a second wished, or the system's finest period if that is coarser. The
  // declarations hold the rest: a frame every second tick, no timer yet, not started.
  constexpr uint32_t WishedTicksPerSecond = 100;
  uint32_t Interval = 1000 / WishedTicksPerSecond;
  HRTimer.Resolution = TimerMinPeriod();
  if (HRTimer.Resolution > Interval) Interval = HRTimer.Resolution;
  HRTimer.Interval = Interval;
  MarkStartStage("form: caption, seed, folders, clock");

  // The window: 800 x 600 client pixels centred on the screen, the drawing panel filling it. The side
  // panels are children of the form raised over the drawing panel.
  QFont FormFont("Arial");
  FormFont.setPixelSize(11);
  setFont(FormFont);
  setAutoFillBackground(true);
  setPalette(QApplication::palette());
  OpenGLPanel = TOpenGLPanel::Make(this, FOptions.Offscreen);
  Panels = BuildSidePanels(this);
  for (QWidget* Panel : {Panels.HelpPanel, Panels.AdvPanel, Panels.OptionPanel})
    OpenGLPanel->StackAbove(Panel);
  ConnectSidePanels();
  MarkStartStage("form: side panels and their pictures");
  setWindowIcon(BuiltInPicture("Program128"));
  // The client area centred; the window manager's frame goes around it (setGeometry places the client,
  // move() would place the frame). Placed again with the real frame, once the window manager has framed
  // it, if the frame does not fit (KeepOnScreenAtStart).
  if (const QScreen* Screen = screen()) {
    setGeometry(StartClientPlace(Screen->availableGeometry(), {}));
  } else {
    resize(StartClientWidth, StartClientHeight);
  }
  setMinimumSize(MinimumOuterWidth, MinimumOuterHeight);
  setAcceptDrops(true);  // a route file dropped on the window is opened and loaded

  // The window manager's frame, looked for after the show (showEvent) for up to 2 s.
  FFramePoll.setInterval(50);
  connect(&FFramePoll, &QTimer::timeout, this, [this] {
    KeepMinimumOuterSize();
    if (FStartFramed || ++FFramePolls >= 40) FFramePoll.stop();
  });

  // The joystick is read on this thread between frames, like the keys and the mouse.
  FJoystickPoll.setInterval(10);
  FJoystickPoll.setTimerType(Qt::PreciseTimer);
  connect(&FJoystickPoll, &QTimer::timeout, this, [this] {
    // A demo plays the readings it recorded: a device taken up meanwhile leaves its steering as it is, and
    // steers the watcher's camera, when the user's switch is on.
    if (FDemoPlayer) {
      FSim->Camera.JoyWatchDevices(cCamera::ESteering::Kept);
      if (WatchingOwnCamera() && FJoystickBeforeDemo)
        if (const std::optional<TJoyReading> Reading = FSim->Camera.JoyReadDevice())
          FWatcher.Camera.JoyApply(*Reading);
      return;
    }
    FSim->Camera.JoyWatchDevices();
    if (const std::optional<TJoyReading> Reading = FSim->Camera.JoyRead())
      FSim->Input(TDemoEvent{.Kind = TDemoEvent::EKind::Joystick, .Joy = *Reading});
  });

  // A demo's playback steps on this thread; a demo being recorded is written out every second.
  FDemoClock.setInterval(10);
  FDemoClock.setTimerType(Qt::PreciseTimer);
  connect(&FDemoClock, &QTimer::timeout, this, [this] {
    const auto Now = std::chrono::steady_clock::now();
    const double Ms = std::chrono::duration<double, std::milli>(Now - FDemoStepAt).count();
    FDemoStepAt = Now;
    if (const std::string Message = StepDemo(Ms); !Message.empty())
      ShowErrorBox(Message, QApplication::applicationName().toStdString());
    // The timeline hides with the mouse still, a paused picture too.
    else if (FDemoPlayer && FTimeline.ShownChanged())
      PaintFrame();
  });
  FDemoFlush.setInterval(1000);
  connect(&FDemoFlush, &QTimer::timeout, this, [this] {
    TDemoRecorder* Recorder = FSim->Recorder();
    if (!Recorder) return;
    // A demo at the most it may hold ends, readable, with its note.
    if (Recorder->Full()) return StopDemoRecording(EDemoEnd::Full);
    try {
      Recorder->Flush();
    } catch (const std::exception& Error) {
      // The recorder closed the file as the last whole write left it; the message says how much it keeps.
      StopDemoRecording(EDemoEnd::Quietly);
      ShowErrorBox(Error.what(), QApplication::applicationName().toStdString());
    }
  });

  // Key preview: the form sees every key before its controls do.
  qApp->installEventFilter(this);
  MarkStartStage("form: place, icon, timers");

  // The window's surface and a context of the panel's format must be possible before anything is shown:
  // the panel makes its own context when first shown, and cannot report a failure itself. Loading the
  // driver here is the longest step of the start, and it did not go on beside the form's making: with a
  // probe made on a thread of its own, or the driver loaded through a display connection of its own, the
  // form's first steps waited as long (most likely for the dynamic loader, which loads the driver and the
  // toolkit's plugins one at a time).
  // Meanwhile the bitmap text's glyphs are rasterised at the scale the first context will most likely
  // have: the screen's, or 1 offscreen. Without a thread of their own they are rasterised when needed.
  FGlyphsComingRatio = PixelRatioForTests > 0          ? PixelRatioForTests
                       : !FOptions.Offscreen.isEmpty() ? 1.0
                       : screen()                      ? screen()->devicePixelRatio()
                                                       : 1.0;
  try {
    FGlyphsComing = std::async(std::launch::async, PanelGlyphs, FGlyphsComingRatio);
  } catch (const std::system_error&) {
  }
  create();
  if (!windowHandle()) FailSetUp(NoDeviceContext);
  MarkStartStage("the window's native surface");
  QOpenGLContext Probe;
  Probe.setFormat(TOpenGLPanel::PixelFormat());
  if (!Probe.create()) FailSetUp(NoRenderingContext);
  MarkStartStage("a probe context (loads the OpenGL driver)");
  // The context and everything made with it follow in FormCreateGl, once the panel has a surface.
}

void TMainForm::FormCreateGl() {
  // Runs for every context the panel gets: the first at its first paint, a new one whenever the toolkit
  // makes the panel another (an OpenGL widget moved to another top-level window). The simulation and the
  // frame clock outlive a context; only what OpenGL holds is made again.
  // The panel's surface and context stand for the device context and the rendering context.
  DC = OpenGLPanel->Surface();
  if (!DC || !DC->surfaceHandle()) FailSetUp(NoDeviceContext);
  RC = OpenGLPanel->Context();
  if (!RC || !RC->isValid()) FailSetUp(NoRenderingContext);
  MarkStartStage("the panel's context");
  // Whatever ends the context, an OpenGL widget moving to another top-level window or the panel's own
  // end, what OpenGL holds for the scene goes first. One connection, whatever the kind of panel.
  disconnect(FContextGoing);
  FContextGoing = connect(RC, &QOpenGLContext::aboutToBeDestroyed, this, &TMainForm::ContextAboutToGo,
                          Qt::DirectConnection);

  MakeGlObjects();
  MarkStartStage("OpenGL objects: font, figure's textures and lists");
  // The projection is the context's too; a panel of unchanged size is not told to resize.
  OpenGLPanelResize(OpenGLPanel->Widget()->width(), OpenGLPanel->Widget()->height());

  // The window may have been shown before its context existed.
  if (isVisible()) FormShow();
}

void TMainForm::MakeGlObjects() {
  // Fixed OpenGL state; every draw operation leaves it as it found it.
  glClearColor(0, 0, 0, 0);
  glShadeModel(GL_SMOOTH);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glClearDepth(1.0);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glDepthFunc(GL_LEQUAL);

  // Bitmap text from the panel's font, and lines and points, at the display's scale.
  FPixelRatio = 0;
  ApplyPixelRatio();

  LoadTextureFile("Head.jpg", HeadTex, true);
  LoadTextureFile("Body.jpg", BodyTex, true);
  FSim->Camera.MakeGlObjects();
  FWatcher.Camera.MakeGlObjects();

  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  SetUpGlLights();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_NORMALIZE);
  BuildHeadList();
  BuildBodyList();
  FSim->Land.MakeGlObjects();
  FSim->Effect.MakeGlObjects();
  FSim->Work.MakeGlObjects();
}

void TMainForm::ApplyPixelRatio() {
  // Whenever the window's display scale changes (another screen, or a new scale), with the context
  // current: the overlay is laid out in window pixels, drawn in the device's.
  const double Ratio = PixelRatioForTests > 0 ? PixelRatioForTests : OpenGLPanel->PixelRatio();
  if (Ratio == FPixelRatio) return;
  FPixelRatio = Ratio;
  SetOverlayPixelRatio(Ratio);
  glLineWidth(float(Ratio));
  glPointSize(float(Ratio));
  // The glyphs rasterised at the scaled size, crisp at any scale: never a stretched bitmap.
  if (FGlyphRatio != Ratio) {
    std::future<std::vector<TGlyphBitmap>> Coming = std::move(FGlyphsComing);
    FPanelGlyphs = Coming.valid() && FGlyphsComingRatio == Ratio ? Coming.get() : PanelGlyphs(Ratio);
    FGlyphRatio = Ratio;
  }
  FreeFontLists();
  BuildFontLists(FPanelGlyphs);
}

void TMainForm::FreeGlObjects() {
  // In reverse order of making.
  FSim->Work.FreeGlObjects();
  FSim->Effect.FreeGlObjects();
  FSim->Land.FreeGlObjects();
  FreeGlLists({&HeadDL, &BodyDL});
  FWatcher.Camera.FreeGlObjects();
  FSim->Camera.FreeGlObjects();
  FreeGlTextures({&HeadTex, &BodyTex});
  if (FontBase != 0) FreeFontLists();
}

void TMainForm::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  KeepMinimumOuterSize();
  // A window manager may frame the window without moving or resizing its client area, which then gets
  // no event: the frame is looked for a little while.
  if (!FStartFramed) FFramePoll.start();
  FormShow();
}

void TMainForm::FormShow() {
  if (FInitialized || !RC) return;
  FInitialized = true;
  OpenGLPanel->MakeCurrent();
  OpenGLPanelResize(OpenGLPanel->Widget()->width(), OpenGLPanel->Widget()->height());
  Panels.HelpLabel->setText(QString::fromStdString(HelpText()));

  FJoystickPoll.start();
  // The frame clock starts last, once every object it drives exists.
  if (FOptions.StartFrameTimer) HRTimer.ID = FTimer.Start(HRTimer.Interval, [this] { TimerCallback(); });
  HRTimer.Started = true;
  // A demo asked for at start plays once the scene is there, after the show: its box may open.
  if (!DemoAtStart.empty())
    QMetaObject::invokeMethod(
        this, [this] { PlayDemoFile(std::exchange(DemoAtStart, {})); }, Qt::QueuedConnection);
}

void TMainForm::KeepMinimumOuterSize() {
  // The frame's size is known only once the window manager has framed the window, which it tells by
  // moving or resizing it after the show; so this runs again at each of those.
  const QSize Frame = frameGeometry().size() - size();
  const QSize Minimum(std::max(0, MinimumOuterWidth - Frame.width()),
                      std::max(0, MinimumOuterHeight - Frame.height()));
  if (Minimum != minimumSize()) setMinimumSize(Minimum);
  KeepOnScreenAtStart();
}

void TMainForm::KeepOnScreenAtStart() {
  // Once, when the window is first framed: a window that does not fit with its frame (a small screen, a
  // large display scale) is placed again, smaller and wholly on the screen.
  if (FStartFramed || !isVisible() || frameGeometry().size() == size() || isFullScreen()) return;
  FStartFramed = true;
  const QScreen* Screen = screen();
  if (!Screen || Screen->availableGeometry().contains(frameGeometry())) return;
  const QRect Frame = frameGeometry();
  const QRect Client = geometry();
  setGeometry(StartClientPlace(Screen->availableGeometry(),
                               QMargins(Client.left() - Frame.left(), Client.top() - Frame.top(),
                                        Frame.right() - Client.right(), Frame.bottom() - Client.bottom())));
}

void TMainForm::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  OpenGLPanel->Widget()->setGeometry(rect());
  PlaceSidePanels(Panels, width(), height());
  KeepMinimumOuterSize();
}

void TMainForm::moveEvent(QMoveEvent* Event) {
  QWidget::moveEvent(Event);
  KeepMinimumOuterSize();
}

void TMainForm::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  // A full screen ended by the window manager leaves F11's remembered place behind: the window may be
  // moved before the next full screen, which F11 then ends where the manager puts it.
  if (Event->type() == QEvent::WindowStateChange && !isFullScreen()) FNormalGeometry = QRect();
}

void TMainForm::OpenGLPanelResize(int Width, int Height) {
  if (!DC || !RC) return;
  if (Height == 0) Height = 1;
  glViewport(0, 0, Width, Height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(35, double(Width) / double(Height), 1.0, 5000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// ---- Shutdown ---------------------------------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* Event) {
  if (RecordingDialog && RecordingDialog->Recording()) {
    // The user is asked; the session ending is not: the recording stops and keeps what it has.
    // An end signal that comes while the question is open answers it too.
    const auto Ending = [this] { return TerminationRequested() || RecordingDialog->SessionEnding(); };
    if (!Ending() &&
        QMessageBox::question(this, "Record flight to video",
                              "A flight is being recorded. Stop the recording and keep what it has "
                              "recorded?") != QMessageBox::Yes &&
        !Ending()) {
      Event->ignore();
      return;
    }
    RecordingDialog->StopRecording();
  }
  FormClose();
  QWidget::closeEvent(Event);
}

void TMainForm::FormClose() {
  // Later ticks and frame events still queued then do nothing; the objects the ticks drive go first.
  HRTimer.Started = false;
  if (HRTimer.ID != 0) {
    FTimer.Stop();
    HRTimer.ID = 0;
  }
  FJoystickPoll.stop();
  // A demo being recorded ends here and is kept, whatever closes the window; one being played stops.
  StopDemoRecording(EDemoEnd::Quietly);
  StopDemoPlayback();
  // What OpenGL holds for the objects goes, the font's lists too, while they are whole: the context's own
  // end, later, then has nothing left to free. The simulation goes with the form.
  if (RC) {
    disconnect(FContextGoing);
    OpenGLPanel->MakeCurrent();
    FreeGlObjects();
  }
}

void TMainForm::ContextAboutToGo() {
  // A new context, if the panel gets one, makes everything again (FormCreateGl).
  if (OpenGLPanel) {
    OpenGLPanel->MakeCurrent();
    FreeGlObjects();
  }
  RC = nullptr;
  DC = nullptr;
}

TMainForm::~TMainForm() {
  FormClose();
  FormDestroy();
  qApp->removeEventFilter(this);
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::FormDestroy() {
  if (RC) {
    RC->doneCurrent();
    if (QOpenGLContext::currentContext() == RC) ShowErrorBox(RenderingContextNotReleased, ErrorCaption);
    RC = nullptr;
  }
  DC = nullptr;
  // The panel takes its context with it; while this form is still whole, as the context tells it so.
  // Events sent while it goes find no panel.
  QWidget* Panel = OpenGLPanel->Widget();
  OpenGLPanel = nullptr;
  delete Panel;
}
