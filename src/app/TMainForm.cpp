#include "app/TMainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QOpenGLContext>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <cmath>
#include <cstdio>

#include "app/ProgramObjects.h"
#include "app/TOpenGLPanel.h"
#include "app/uHrpc.h"
#include "camera/cCamera.h"
#include "platform/GlyphRasterizer.h"
#include "platform/MessageBox.h"
#include "render/BitmapFont.h"
#include "render/Geometry.h"
#include "render/NumberText.h"
#include "render/OpenGL.h"
#include "render/Random.h"
#include "render/TextureLoader.h"
#include "render/uLight.h"
#include "scene/cEffect.h"
#include "scene/cLand.h"
#include "scene/cWork.h"
#include "ui/Pictures.h"
#include "ui/StoredText.h"
#include "ui/StoredTextSettings.h"

namespace {
constexpr char ErrorCaption[] = "Error";
constexpr char NoDeviceContext[] = "Unable to get a device context.";
constexpr char NoRenderingContext[] = "Unable to create an OpenGL rendering context.";
constexpr char RenderingContextNotReleased[] = "Release of rendering context failed.";

constexpr TCamDef UserStart{{0, -2000, 500}, -3, 0, 300};
constexpr TCamDef FixedStart{{1500, 1500, 500}, -5, 225, 300};

// A set-up failure ends the process at once, as nothing can be drawn.
[[noreturn]] void FailSetUp(const char* Text) {
  ShowErrorBox(Text, ErrorCaption);
  std::fflush(nullptr);
  std::_Exit(EXIT_FAILURE);
}

void SetUpLights() {
  ResetLights();
  glEnable(GL_LIGHTING);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);

  SetLightPosition(0, MakeVertex(-500, 0, 300));
  SetLightAmbient(0, MakeVertex(0.05, 0.05, 0.05));
  SetLightSpecular(0, MakeVertex(1, 1, 1));
  SetLightDiffuse(0, MakeVertex(1, 1, 1));
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1.0f);
  SetLightOn(0, true);

  SetLightAmbient(1, MakeVertex(0.05, 0.05, 0.05));
  SetLightSpecular(1, MakeVertex(1, 1, 1));
  SetLightDiffuse(1, MakeVertex(1, 1, 1));
  glLightf(GL_LIGHT1, GL_CONSTANT_ATTENUATION, 0.8f);
  glLightf(GL_LIGHT1, GL_SPOT_EXPONENT, 5.0f);
  glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 35.0f);
  SetLightOn(1, false);

  glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 2.0f);
  SetLightOn(2, false);
  glLightf(GL_LIGHT3, GL_CONSTANT_ATTENUATION, 1.5f);
  SetLightOn(3, false);
}
}  // namespace

// ---- Creation ---------------------------------------------------------------------------------------

TMainForm::TMainForm(TFormOptions Options) : FOptions(Options) {
  MainForm = this;

  // 1. Numbers are written and read with "." whatever the user's regional settings.
  SetDecimalSeparator('.');
  // 2. The one-time work of the first show is still to do.
  FInitialized = false;
  // 3. Tool tips: a pale blue-grey, shown for up to 10 s by the controls that carry one.
  QPalette TipPalette = QToolTip::palette();
  TipPalette.setColor(QPalette::ToolTipBase, QColor(228, 231, 237));
  QToolTip::setPalette(TipPalette);
  // 4. The caption: two stored texts.
  setWindowTitle(QString::fromLatin1(UnscrambleText(StoredProductName) + "  -  " +
                                     UnscrambleText(StoredCaptionTagline)));
  // 5. Random numbers differ from run to run.
  SeedRandomFromClock();
  // 6. The program's folder, where the route file lives.
  ProgramDir = QCoreApplication::applicationDirPath().toStdString() + "/";
  // 7. Frame clock: 100 ticks a second wished, or the system's finest period if that is coarser.
  uint32_t Interval = uint32_t(std::lround(1.0 / 100 * 1000));
  FDiv = 2;
  FCnt = 0;
  HRTimer.Started = false;
  HRTimer.ID = 0;
  HRTimer.Resolution = TimerMinPeriod();
  if (HRTimer.Resolution > Interval) Interval = HRTimer.Resolution;
  HRTimer.Interval = Interval;

  // The window: 800 x 600 client pixels centred on the screen, the drawing panel filling it. The side
  // panels are children of the form raised over the drawing panel.
  QFont FormFont("Arial");
  FormFont.setPixelSize(11);
  setFont(FormFont);
  setAutoFillBackground(true);
  setPalette(QApplication::palette());
  OpenGLPanel = new TOpenGLPanel(this);
  Panels = BuildSidePanels(this);
  ConnectSidePanels();
  setWindowIcon(BuiltInPicture("Program128"));
  resize(800, 600);
  if (const QScreen* Screen = screen()) move(Screen->availableGeometry().center() - rect().center());
  setMinimumSize(400, 300);

  // The joystick is read on this thread between frames, like the keys and the mouse.
  FJoystickPoll.setInterval(10);
  FJoystickPoll.setTimerType(Qt::PreciseTimer);
  connect(&FJoystickPoll, &QTimer::timeout, this, [] {
    if (Camera) Camera->JoyDoMove();
  });

  // Key preview: the form sees every key before its controls do.
  qApp->installEventFilter(this);

  // The window's surface and a context of the panel's format must be possible before anything is shown:
  // the panel makes its own context when first shown, and cannot report a failure itself.
  create();
  if (!windowHandle()) FailSetUp(NoDeviceContext);
  QOpenGLContext Probe;
  Probe.setFormat(TOpenGLPanel::PixelFormat());
  if (!Probe.create()) FailSetUp(NoRenderingContext);
  // The context and everything made with it follow in FormCreateGl, once the panel has a surface.
}

void TMainForm::FormCreateGl() {
  // The panel's surface and context stand for the device context and the rendering context.
  DC = window()->windowHandle();
  if (!DC) FailSetUp(NoDeviceContext);
  RC = OpenGLPanel->context();
  if (!RC || !RC->isValid()) FailSetUp(NoRenderingContext);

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

  // Bitmap text from the panel's font, once.
  const QFont PanelFont = OpenGLPanel->font();
  BuildFontLists(RasterizeGlyphs(PanelFont.family().toStdString(), PanelFont.pixelSize(), 500, 32, 222));

  LoadTextureFile("Head.jpg", HeadTex, true);
  LoadTextureFile("Body.jpg", BodyTex, true);

  Camera = std::make_unique<cCamera>();
  Camera->BuildDisplayLists();
  Camera->Init(UserStart, FixedStart);
  Camera->Floor = 50;
  Camera->UseFloor = true;
  Camera->Ceiling = 975;
  Camera->UseCeiling = true;

  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  SetUpLights();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_NORMALIZE);
  BuildHeadList();
  BuildBodyList();

  // The window may have been shown before its context existed.
  if (isVisible()) FormShow();
}

void TMainForm::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  KeepMinimumOuterSize();
  FormShow();
}

void TMainForm::FormShow() {
  if (FInitialized || !RC) return;
  FInitialized = true;
  OpenGLPanel->makeCurrent();
  OpenGLPanelResize(OpenGLPanel->width(), OpenGLPanel->height());
  Panels.HelpLabel->setText(QString::fromStdString(HelpText()));
  Land = std::make_unique<cLand>();
  Land->Init();
  Effect = std::make_unique<cEffect>();
  Effect->Init();
  Work = std::make_unique<cWork>();
  Work->Init();
  // A shot of the joystick's first button shows the sight and ends the hint, as Space does.
  Work->OnJoystickShot = [] {
    if (Land && !Land->ShowSight) Land->ShowSight = true;
    HelpPanelTag = 1;
  };

  FJoystickPoll.start();
  // The frame clock starts last, once every object it drives exists.
  if (FOptions.StartFrameTimer) HRTimer.ID = FTimer.Start(HRTimer.Interval, [this] { TimerCallback(); });
  HRTimer.Started = true;
}

void TMainForm::KeepMinimumOuterSize() {
  // The frame's size is known only once the window manager has framed the window, which it tells by
  // moving or resizing it after the show; so this runs again at each of those.
  const QSize Frame = frameGeometry().size() - size();
  const QSize Minimum(std::max(0, 400 - Frame.width()), std::max(0, 300 - Frame.height()));
  if (Minimum != minimumSize()) setMinimumSize(Minimum);
}

void TMainForm::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  OpenGLPanel->setGeometry(rect());
  PlaceSidePanels(Panels, width(), height());
  KeepMinimumOuterSize();
}

void TMainForm::moveEvent(QMoveEvent* Event) {
  QWidget::moveEvent(Event);
  KeepMinimumOuterSize();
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
  Work.reset();
  Effect.reset();
  Land.reset();
  Camera.reset();
  if (FontBase != 0 && OpenGLPanel && OpenGLPanel->context()) {
    OpenGLPanel->makeCurrent();
    FreeFontLists();
  }
}

void TMainForm::ContextAboutToGo() {
  // Display lists and textures go with the context; nothing may call them afterwards.
  FormClose();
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
  delete OpenGLPanel;
  OpenGLPanel = nullptr;
}
