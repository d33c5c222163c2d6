// GLU quadrics for display lists. Window thread, with the rendering context current.
#pragma once

#include "render/OpenGL.h"

// Runs Draw with a new quadric in its default state (smooth normals, no texture coordinates), then deletes
// the quadric. Nothing is drawn when GLU cannot make one.
template <class DrawWith>
void WithQuadric(DrawWith&& Draw) {
  if (GLUquadric* Quadric = gluNewQuadric()) {
    Draw(Quadric);
    gluDeleteQuadric(Quadric);
  }
}
