#include "app/TOpenGLPanel.h"

#include "app/TMainForm.h"

#include <QOpenGLContext>

#include "render/OpenGL.h"

TOpenGLPanel::TOpenGLPanel(TMainForm* Form) : QOpenGLWidget(Form), FForm(Form) {
  setFormat(PixelFormat());
  // The frame is composed into the window from this buffer: without an alpha channel it reaches the
  // compositor opaque, whatever alpha the scene leaves behind.
  setTextureFormat(GL_RGB8);
  QFont PanelFont("Arial");
  PanelFont.setPixelSize(10);
  setFont(PanelFont);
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

void TOpenGLPanel::initializeGL() {
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, FForm, &TMainForm::ContextAboutToGo,
          Qt::DirectConnection);
  FForm->FormCreateGl();
}

void TOpenGLPanel::resizeGL(int Width, int Height) {
  FForm->OpenGLPanelResize(Width, Height);
}

void TOpenGLPanel::paintGL() {
  FForm->PaintPanel();
}

void TOpenGLPanel::mousePressEvent(QMouseEvent* Event) {
  FForm->OpenGLPanelMouseDown(*Event);
}
void TOpenGLPanel::mouseMoveEvent(QMouseEvent* Event) {
  FForm->OpenGLPanelMouseMove(*Event);
}
void TOpenGLPanel::mouseReleaseEvent(QMouseEvent* Event) {
  FForm->OpenGLPanelMouseUp(*Event);
}
