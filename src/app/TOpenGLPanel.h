// The drawing panel: an OpenGL surface filling the main window's client area. It hands its context's
// life and its paints to the main window, which owns everything drawn.
#pragma once

#include <QOpenGLWidget>

class TMainForm;

class TOpenGLPanel : public QOpenGLWidget {
 public:
  explicit TOpenGLPanel(TMainForm* Form);

  // The format the panel asks for: compatibility profile, double buffer, RGB 888 with no alpha channel
  // (a Wayland compositor shows a window's alpha as see-through, and nothing blends with the frame's own
  // alpha), depth 24, stencil 8, no wait for the display's refresh (frames are paced by the frame clock).
  static QSurfaceFormat PixelFormat();

 protected:
  void initializeGL() override;
  void resizeGL(int Width, int Height) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  TMainForm* FForm;
};
