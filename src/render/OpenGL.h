// The one door to OpenGL 1.1 and GLU for the portable code.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

// One colour of the front faces' material.
inline void SetMaterial(GLenum Which, float R, float G, float B, float A) {
  const GLfloat Value[] = {R, G, B, A};
  glMaterialfv(GL_FRONT, Which, Value);
}

// The front faces' specular exponent.
inline void SetShininess(float Exponent) {
  glMaterialf(GL_FRONT, GL_SHININESS, Exponent);
}
