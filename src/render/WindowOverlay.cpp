/*
 * Sets up flat window-pixel drawing in the constructor and pops the saved state in the destructor,
 * so overlays must nest with other pushes.
 */
#include "render/WindowOverlay.h"

#include <cmath>

#include "render/OpenGL.h"

namespace {
double PixelRatio = 1;
}  // namespace

void SetOverlayPixelRatio(double Ratio) {
  // Zero, negative and NaN ratios become 1, as the ratio is a divisor.
  PixelRatio = Ratio > 0 ? Ratio : 1;
}

TWindowOverlay::TWindowOverlay() {
  GLint Viewport[4] = {0, 0, 1, 1};
  glGetIntegerv(GL_VIEWPORT, Viewport);
  // A viewport 1500 wide at ratio 1.5 gives 1000.
  const double Width = Viewport[2] / PixelRatio, Height = Viewport[3] / PixelRatio;
  FWidth = int(std::lround(Width));
  FHeight = int(std::lround(Height));
  glDisable(GL_LIGHTING);
  glPushAttrib(GL_DEPTH_BUFFER_BIT);  // holds the depth-test switch
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, Width, 0, Height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

TWindowOverlay::~TWindowOverlay() {
  glPopAttrib();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glEnable(GL_LIGHTING);
}
