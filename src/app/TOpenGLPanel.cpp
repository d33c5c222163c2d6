/*
 * Picks the kind of drawing panel to make and holds what does not depend on the kind: the surface
 * format, the text font and the reading back of a frame.
 */
#include "app/TOpenGLPanel.h"

#include <QGuiApplication>

#include "render/OpenGL.h"

TOpenGLPanel* TOpenGLPanel::Make(TMainForm* Form, QSize Offscreen) {
  // Tested before the platform, so a given size wins everywhere; 640 by 0 counts as empty and gets
  // an on-screen panel.
  if (!Offscreen.isEmpty()) return MakeOpenGLOffscreenPanel(Form, Offscreen);
  return QGuiApplication::platformName() == "xcb" ? MakeOpenGLWindowPanel(Form) : MakeOpenGLWidgetPanel(Form);
}

QSurfaceFormat TOpenGLPanel::PixelFormat() {
  QSurfaceFormat Format;
  Format.setRenderableType(QSurfaceFormat::OpenGL);
  Format.setProfile(QSurfaceFormat::CompatibilityProfile);
  Format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  Format.setRedBufferSize(8);
  Format.setGreenBufferSize(8);
  Format.setBlueBufferSize(8);
  Format.setAlphaBufferSize(0);
  Format.setDepthBufferSize(24);
  Format.setStencilBufferSize(8);
  Format.setSwapInterval(0);
  return Format;
}

QFont TOpenGLPanel::TextFont() {
  QFont Font("Arial");
  Font.setPixelSize(10);
  return Font;
}

double PixelRatioForTests = 0;

void TOpenGLPanel::ReadFrame(int Width, int Height, uint8_t* Rgba) {
  MakeCurrent();
  // Rgba must hold Width * Height * 4 bytes; with four bytes a pixel, OpenGL's default row
  // alignment of 4 adds no padding.
  glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Rgba);
}
