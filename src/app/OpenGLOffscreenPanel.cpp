// The drawing panel of a recording: frames drawn into an offscreen buffer of a fixed size, shown nowhere.
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QWidget>
#include <memory>

#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"

namespace {

// A widget of the form only to hold the panel's place; the context is made when the form is shown.
class TOpenGLOffscreenPanel : public QWidget, public TOpenGLPanel {
 public:
  TOpenGLOffscreenPanel(TMainForm* Form, QSize Size) : QWidget(Form), FForm(Form), FSize(Size) {
    setFixedSize(Size);  // the form's geometry, which the form gives its panel, does not change the video's
    FSurface.setFormat(PixelFormat());
    FSurface.create();
  }
  ~TOpenGLOffscreenPanel() override {
    if (!FContext) return;
    MakeCurrent();
    FBuffer.reset();
    FContext->doneCurrent();
  }

  QWidget* Widget() override { return this; }
  QObject* InputReceiver() override { return this; }
  QSurface* Surface() override { return &FSurface; }
  QOpenGLContext* Context() override { return FContext.get(); }
  void MakeCurrent() override {
    if (!FContext) return;
    FContext->makeCurrent(&FSurface);
    FBuffer->bind();
  }
  // FContext and FBuffer exist only together, once the context could be made current and the buffer made.
  void DoneCurrent() override {
    if (FContext) FContext->doneCurrent();
  }
  void PaintNow() override {
    if (!FContext) return;
    MakeCurrent();
    FForm->PaintPanel();
  }
  bool IsExposed() override { return FContext != nullptr; }
  double PixelRatio() override { return 1; }
  QImage GrabFramebuffer() override {
    MakeCurrent();
    return FBuffer ? FBuffer->toImage() : QImage();
  }
  void StackAbove(QWidget*) override {}

 protected:
  void showEvent(QShowEvent*) override {
    if (FContext || !FSurface.isValid()) return;  // without a context the form has no scene: it reports that
    auto Context = std::make_unique<QOpenGLContext>();
    Context->setFormat(PixelFormat());
    if (!Context->create() || RefuseOffscreenContextForTests || !Context->makeCurrent(&FSurface)) return;
    auto Buffer =
        std::make_unique<QOpenGLFramebufferObject>(FSize, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!Buffer->isValid() || !Buffer->bind()) {
      Buffer.reset();
      Context->doneCurrent();
      return;
    }
    FContext = std::move(Context);
    FBuffer = std::move(Buffer);
    FForm->FormCreateGl();
  }

 private:
  TMainForm* FForm;
  QSize FSize;
  QOffscreenSurface FSurface;
  std::unique_ptr<QOpenGLContext> FContext;
  std::unique_ptr<QOpenGLFramebufferObject> FBuffer;
};

}  // namespace

bool RefuseOffscreenContextForTests = false;

TOpenGLPanel* MakeOpenGLOffscreenPanel(TMainForm* Form, QSize Size) {
  return new TOpenGLOffscreenPanel(Form, Size);
}
