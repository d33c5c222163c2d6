// The drawing panel as an OpenGL window in a window container (X11).
#include <QCoreApplication>
#include <QDropEvent>
#include <QOpenGLWindow>
#include <QWidget>

#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"

namespace {

// The scene is drawn into an offscreen buffer and copied into the back buffer before the swap: the copy
// is cheap, and drawing into the back buffer directly would not give the same picture to the pixel. The
// context lives as long as the panel, through any re-making of the window's surface.
class TOpenGLWindowPanel : public QOpenGLWindow, public TOpenGLPanel {
 public:
  explicit TOpenGLWindowPanel(TMainForm* Form) : QOpenGLWindow(PartialUpdateBlit), FForm(Form) {
    setFormat(PixelFormat());
    // The keys belong to the form: the panel never takes the focus from it.
    setFlag(Qt::WindowDoesNotAcceptFocus);
    FHost = QWidget::createWindowContainer(this, Form);
    FHost->setFocusPolicy(Qt::NoFocus);
  }

  QWidget* Widget() override { return FHost; }
  QObject* InputReceiver() override { return this; }
  QSurface* Surface() override { return this; }
  QOpenGLContext* Context() override { return context(); }

  void MakeCurrent() override {
    // Before the first paint the offscreen buffer does not exist, and the toolkit's makeCurrent would
    // bind it all the same.
    if (FHasBuffer)
      makeCurrent();
    else if (context() && handle())
      context()->makeCurrent(this);
  }
  void DoneCurrent() override { doneCurrent(); }

  void PaintNow() override {
    update();
    // Sent, not queued: the update request update() queued then finds nothing left to paint.
    QEvent UpdateRequest(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(this, &UpdateRequest);
  }
  bool IsExposed() override { return isExposed(); }
  double PixelRatio() override { return devicePixelRatio(); }
  QImage GrabFramebuffer() override { return grabFramebuffer(); }
  // A native widget, and with it its siblings, the container among them: native windows stack as the
  // widgets do.
  void StackAbove(QWidget* Overlay) override { Overlay->setAttribute(Qt::WA_NativeWindow); }

 protected:
  void initializeGL() override { FForm->FormCreateGl(); }
  void resizeGL(int Width, int Height) override {
    MakeCurrent();  // the window's resize does not always find its context current
    FForm->OpenGLPanelResize(Width, Height);
  }
  void paintGL() override {
    FHasBuffer = true;
    FForm->PaintPanel();
  }
  void mousePressEvent(QMouseEvent* Event) override { FForm->OpenGLPanelMouseDown(*Event); }
  void mouseMoveEvent(QMouseEvent* Event) override { FForm->OpenGLPanelMouseMove(*Event); }
  void mouseReleaseEvent(QMouseEvent* Event) override { FForm->OpenGLPanelMouseUp(*Event); }
  void wheelEvent(QWheelEvent* Event) override { FForm->MouseWheel(*Event); }
  // A file dragged over the panel is the form's: the window system offers it to this window.
  bool event(QEvent* Event) override {
    if (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove ||
        Event->type() == QEvent::Drop) {
      FForm->RouteDropEvent(static_cast<QDropEvent*>(Event));
      return true;
    }
    return QOpenGLWindow::event(Event);
  }

 private:
  TMainForm* FForm;
  QWidget* FHost;           // the window container, a child of the form; it owns this window
  bool FHasBuffer = false;  // the offscreen buffer exists: made by the first paint
};

}  // namespace

TOpenGLPanel* MakeOpenGLWindowPanel(TMainForm* Form) {
  return new TOpenGLWindowPanel(Form);
}
