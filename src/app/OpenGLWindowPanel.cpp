// The drawing panel as an OpenGL window in a window container (X11).
#include <QCoreApplication>
#include <QDropEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLWindow>
#include <QWidget>
#include <memory>

#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "render/OpenGL.h"

namespace {

// The scene is drawn into an offscreen buffer and copied into the back buffer before the swap: drawing
// into the back buffer directly would not give the same picture to the pixel (the window's rows run top
// down, so the rasterizer interpolates from the other edge). The copy is a textured square, not a blit:
// a blit that turns the rows over has the renderer build shaders of its own on the first frame, a
// tenth of the start's time. The context lives as long as the panel, through any re-making of the
// window's surface; the buffer lives in it.
class TOpenGLWindowPanel : public QOpenGLWindow, public TOpenGLPanel {
 public:
  explicit TOpenGLWindowPanel(TMainForm* Form) : QOpenGLWindow(NoPartialUpdate), FForm(Form) {
    // The frame's buffer has the depth and stencil buffers; the window's back buffer is only copied into.
    QSurfaceFormat Format = PixelFormat();
    Format.setDepthBufferSize(0);
    Format.setStencilBufferSize(0);
    setFormat(Format);
    // The keys belong to the form: the panel never takes the focus from it.
    setFlag(Qt::WindowDoesNotAcceptFocus);
    FHost = QWidget::createWindowContainer(this, Form);
    FHost->setFocusPolicy(Qt::NoFocus);
  }

  QWidget* Widget() override { return FHost; }
  QObject* InputReceiver() override { return this; }
  QSurface* Surface() override { return this; }
  QOpenGLContext* Context() override { return context(); }

  ~TOpenGLWindowPanel() override {
    if (!FBuffer || !context()) return;
    makeCurrent();  // on a surface of the toolkit's own once the window's is gone
    FBuffer.reset();
  }

  void MakeCurrent() override {
    if (!context()) return;  // none before the first paint
    makeCurrent();
    if (FBuffer) FBuffer->bind();  // what is drawn and read outside a paint is the frame's too
  }
  void DoneCurrent() override { doneCurrent(); }

  void PaintNow() override {
    // A window painted without partial updates is marked wholly dirty again as each paint begins, so
    // once exposed it always has something to paint: a sent update request paints it, and nothing is
    // left queued (update() would queue a request that paints the frame a second time).
    QEvent UpdateRequest(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(this, &UpdateRequest);
  }
  bool IsExposed() override { return isExposed(); }
  double PixelRatio() override { return devicePixelRatio(); }
  QImage GrabFramebuffer() override {
    // As the toolkit reads a window without an alpha channel: opaque, rows top down, in window pixels.
    if (!FBuffer) return {};
    MakeCurrent();
    QImage Picture(FBuffer->size(), QImage::Format_RGB32);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, Picture.width(), Picture.height(), GL_BGRA, GL_UNSIGNED_BYTE, Picture.bits());
    for (int y = 0; y < Picture.height(); ++y) {
      auto* Row = reinterpret_cast<uint32_t*>(Picture.scanLine(y));
      for (int x = 0; x < Picture.width(); ++x) Row[x] |= 0xff000000u;
    }
    Picture = Picture.mirrored();
    Picture.setDevicePixelRatio(devicePixelRatio());
    return Picture;
  }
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
    // The device pixels as the toolkit counts them for the window's viewport: truncated at a fractional
    // scale.
    const QSize Size(int(width() * devicePixelRatio()), int(height() * devicePixelRatio()));
    if (!FBuffer || FBuffer->size() != Size)
      FBuffer =
          std::make_unique<QOpenGLFramebufferObject>(Size, QOpenGLFramebufferObject::CombinedDepthStencil);
    FBuffer->bind();
    glViewport(0, 0, Size.width(), Size.height());
    FForm->PaintPanel();
    CopyToBackBuffer();
    FBuffer->bind();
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
  // Draws the frame's buffer over the whole back buffer, texel for pixel, whatever state the scene left.
  void CopyToBackBuffer() {
    const QSize Size = FBuffer->size();
    context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, context()->defaultFramebufferObject());
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_TRANSFORM_BIT | GL_VIEWPORT_BIT |
                 GL_POLYGON_BIT | GL_COLOR_BUFFER_BIT);  // what the copy changes
    for (const GLenum Matrix : {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE}) {
      glMatrixMode(Matrix);
      glPushMatrix();
      glLoadIdentity();
    }
    glViewport(0, 0, Size.width(), Size.height());
    for (const GLenum Capability :
         {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_ALPHA_TEST, GL_BLEND, GL_LIGHTING, GL_FOG,
          GL_CULL_FACE, GL_COLOR_LOGIC_OP, GL_POLYGON_STIPPLE, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T})
      glDisable(Capability);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, FBuffer->texture());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    for (const GLenum Matrix : {GL_TEXTURE, GL_MODELVIEW, GL_PROJECTION}) {
      glMatrixMode(Matrix);
      glPopMatrix();
    }
    glPopAttrib();  // the texture binding and the matrix mode with the rest
  }

  TMainForm* FForm;
  QWidget* FHost;  // the window container, a child of the form; it owns this window
  // The frame, drawn before it is shown; made by the first paint.
  std::unique_ptr<QOpenGLFramebufferObject> FBuffer;
};

}  // namespace

TOpenGLPanel* MakeOpenGLWindowPanel(TMainForm* Form) {
  return new TOpenGLWindowPanel(Form);
}
