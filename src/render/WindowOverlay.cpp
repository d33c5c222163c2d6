#include "render/WindowOverlay.h"

#include "render/OpenGL.h"

TWindowOverlay::TWindowOverlay() {
  GLint Viewport[4] = {0, 0, 1, 1};
  glGetIntegerv(GL_VIEWPORT, Viewport);
  FWidth = Viewport[2];
  FHeight = Viewport[3];
  glDisable(GL_LIGHTING);
  glPushAttrib(GL_DEPTH_BUFFER_BIT);  // holds the depth-test switch
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, FWidth, 0, FHeight, -1, 1);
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
