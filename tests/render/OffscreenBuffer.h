// A compatibility context with the drawing panel's pixel format, current on an offscreen buffer: drawing
// tests read their pictures back from it without a window.
#pragma once

#include <gtest/gtest.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <memory>

#include "app/TOpenGLPanel.h"

class TOffscreenBuffer {
 public:
  // Makes the context current on a buffer of that size, with a depth buffer when asked.
  void Open(int Width, int Height, bool WithDepth) {
    Surface.setFormat(TOpenGLPanel::PixelFormat());
    Surface.create();
    Context.setFormat(TOpenGLPanel::PixelFormat());
    ASSERT_TRUE(Context.create() && Context.makeCurrent(&Surface));
    Buffer = std::make_unique<QOpenGLFramebufferObject>(
        Width, Height,
        WithDepth ? QOpenGLFramebufferObject::CombinedDepthStencil : QOpenGLFramebufferObject::NoAttachment);
    ASSERT_TRUE(Buffer->bind());
  }
  void Close() {
    Buffer.reset();
    Context.doneCurrent();
  }
  QOpenGLFramebufferObject& Frame() { return *Buffer; }

 private:
  QOffscreenSurface Surface;
  QOpenGLContext Context;
  std::unique_ptr<QOpenGLFramebufferObject> Buffer;
};
