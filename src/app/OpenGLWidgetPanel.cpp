// The drawing panel as an OpenGL widget, composed into the form's surface (Wayland).
#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QWindow>

#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "render/OpenGL.h"

namespace {

class TOpenGLWidgetPanel : public QOpenGLWidget, public TOpenGLPanel {
 public:
  explicit TOpenGLWidgetPanel(TMainForm* Form) : QOpenGLWidget(Form), FForm(Form) {
    setFormat(PixelFormat());
    // The frame is composed into the window from this buffer: without an alpha channel it reaches the
    // compositor opaque, whatever alpha the scene leaves behind.
    setTextureFormat(GL_RGB8);
  }

  QWidget* Widget() override { return this; }
  QObject* InputReceiver() override { return this; }
  QSurface* Surface() override { return window()->windowHandle(); }
  QOpenGLContext* Context() override { return context(); }
  void MakeCurrent() override { makeCurrent(); }
  void DoneCurrent() override { doneCurrent(); }

  void PaintNow() override {
    update();
    // The panel paints inside the form's update request, and the window is composed at once. Sent, not
    // queued: the update request update() queued then finds nothing left to paint.
    QEvent UpdateRequest(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window(), &UpdateRequest);
  }
  bool IsExposed() override { return window()->windowHandle() && window()->windowHandle()->isExposed(); }
  double PixelRatio() override { return devicePixelRatioF(); }
  QImage GrabFramebuffer() override { return grabFramebuffer(); }
  void StackAbove(QWidget*) override {}  // sibling widgets made later stand above it

 protected:
  // A new context whenever the widget moves to another top-level window: the old one goes first.
  void initializeGL() override { FForm->FormCreateGl(); }
  void resizeGL(int Width, int Height) override { FForm->OpenGLPanelResize(Width, Height); }
  void paintGL() override { FForm->PaintPanel(); }
  void mousePressEvent(QMouseEvent* Event) override { FForm->OpenGLPanelMouseDown(*Event); }
  void mouseMoveEvent(QMouseEvent* Event) override { FForm->OpenGLPanelMouseMove(*Event); }
  void mouseReleaseEvent(QMouseEvent* Event) override { FForm->OpenGLPanelMouseUp(*Event); }

 private:
  TMainForm* FForm;
};

}  // namespace

TOpenGLPanel* MakeOpenGLWidgetPanel(TMainForm* Form) {
  return new TOpenGLWidgetPanel(Form);
}
