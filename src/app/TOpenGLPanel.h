// The drawing panel: an OpenGL surface filling the main window's client area, under the side panels. It
// hands its context's life, its paints and its mouse to the main window, which owns everything drawn.
//
// Three kinds, one picture. On X11 the panel is an OpenGL window in a window container: its frames go
// straight to the screen. Elsewhere (Wayland) it is an OpenGL widget, whose frames the toolkit composes
// into the form's own surface, a full-window copy more per frame: Qt's Wayland platform shows no native
// child widget, so nothing could stay above a child window there. A recording draws into an offscreen
// buffer of the video's size.
#pragma once

#include <QFont>
#include <QImage>
#include <QSize>
#include <QSurfaceFormat>
#include <cstdint>

class QObject;
class QOpenGLContext;
class QSurface;
class QWidget;
class TMainForm;

class TOpenGLPanel {
 public:
  // The kind this platform shows fastest, or an offscreen one of Offscreen's size when that is not empty
  // (a recording), as a child of Form, which owns it through Widget().
  static TOpenGLPanel* Make(TMainForm* Form, QSize Offscreen);
  virtual ~TOpenGLPanel() = default;

  // The format the panel asks for: compatibility profile, double buffer, RGB 888 with no alpha channel
  // (a Wayland compositor shows a window's alpha as see-through, and nothing blends with the frame's own
  // alpha), depth 24, stencil 8, no wait for the display's refresh (frames are paced by the frame clock).
  static QSurfaceFormat PixelFormat();
  // The font of the bitmap text drawn in the panel.
  static QFont TextFont();

  virtual QWidget* Widget() = 0;          // its place among the form's widgets
  virtual QObject* InputReceiver() = 0;   // where the window system delivers the panel's mouse
  virtual QSurface* Surface() = 0;        // the surface the frames are drawn on
  virtual QOpenGLContext* Context() = 0;  // null until the first paint
  // Makes the context current with the panel's drawing buffer bound.
  virtual void MakeCurrent() = 0;
  virtual void DoneCurrent() = 0;
  // Paints one frame and shows it, before returning.
  virtual void PaintNow() = 0;
  virtual bool IsExposed() = 0;
  // The device's pixels to a window pixel where the frames are shown (1 for a video's buffer).
  virtual double PixelRatio() = 0;
  virtual QImage GrabFramebuffer() = 0;
  // The last frame drawn, Width × Height pixels of red, green, blue and alpha from the bottom row up.
  void ReadFrame(int Width, int Height, uint8_t* Rgba);
  // Keeps Overlay, a child of the form made after the panel, above the panel.
  virtual void StackAbove(QWidget* Overlay) = 0;
};

TOpenGLPanel* MakeOpenGLWindowPanel(TMainForm* Form);
TOpenGLPanel* MakeOpenGLWidgetPanel(TMainForm* Form);
TOpenGLPanel* MakeOpenGLOffscreenPanel(TMainForm* Form, QSize Size);
// Tests: the offscreen panel's context is made but cannot be made current, as on a broken driver.
extern bool RefuseOffscreenContextForTests;
// Tests: a display scale in place of the screen's, as when the window moves to a screen of another scale
// (0: the screen's).
extern double PixelRatioForTests;
