// The one door to OpenGL 1.1 and GLU for the portable code.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include <initializer_list>

// One colour of the front faces' material.
inline void SetMaterial(GLenum Which, float R, float G, float B, float A) {
  const GLfloat Value[] = {R, G, B, A};
  glMaterialfv(GL_FRONT, Which, Value);
}

// The front faces' specular exponent.
inline void SetShininess(float Exponent) {
  glMaterialf(GL_FRONT, GL_SHININESS, Exponent);
}

// Frees single display lists and texture names made with the context and sets each to 0; a 0 is passed
// over, so an object that was never made, or is already gone, frees nothing.
inline void FreeGlLists(std::initializer_list<GLuint*> Lists) {
  for (GLuint* List : Lists) {
    if (*List != 0) glDeleteLists(*List, 1);
    *List = 0;
  }
}
inline void FreeGlTextures(std::initializer_list<GLuint*> Textures) {
  for (GLuint* Texture : Textures) {
    glDeleteTextures(1, Texture);
    *Texture = 0;
  }
}
