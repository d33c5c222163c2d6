#include "render/SphereMesh.h"

#include <cmath>

namespace {
constexpr double Pi = 3.14159265358979323846;
}

TSphereMesh::TSphereMesh(double Radius, int Slices, int Stacks) {
  // GLU's rounding: angles stored as floats, the ring radii and heights as float products.
  std::vector<GLfloat> SinA(Slices), CosA(Slices), RingRadius(Stacks + 1), RingZ(Stacks + 1);
  for (int i = 0; i < Slices; ++i) {
    const GLfloat Angle = GLfloat(2 * Pi * i / Slices);
    SinA[i] = GLfloat(std::sin(Angle));
    CosA[i] = GLfloat(std::cos(Angle));
  }
  for (int j = 0; j <= Stacks; ++j) {
    const GLfloat Angle = GLfloat(Pi * j / Stacks);
    RingRadius[j] = GLfloat(Radius * std::sin(Angle));
    RingZ[j] = GLfloat(Radius * std::cos(Angle));
  }

  // Vertex 0 the top (+Z), 1 the bottom, then the rings from the top down, Slices vertices each.
  const GLfloat Top = GLfloat(Radius);
  Points = {0, 0, Top, 0, 0, -Top};
  for (int j = 1; j < Stacks; ++j)
    for (int i = 0; i < Slices; ++i)
      Points.insert(Points.end(), {RingRadius[j] * SinA[i], RingRadius[j] * CosA[i], RingZ[j]});
  const auto At = [Slices](int Ring, int i) { return GLushort(2 + (Ring - 1) * Slices + i % Slices); };
  const auto Face = [this](GLushort A, GLushort B, GLushort C) { Faces.insert(Faces.end(), {A, B, C}); };

  // The two caps are fans round the poles, the bands between the rings quad strips split as OpenGL splits
  // them; every face wound as the quadric winds it, facing out.
  for (int i = Slices; i > 0; --i) Face(0, At(1, i), At(1, i - 1));
  for (int i = 0; i < Slices; ++i) Face(1, At(Stacks - 1, i), At(Stacks - 1, i + 1));
  for (int j = 1; j < Stacks - 1; ++j)
    for (int i = 0; i < Slices; ++i) {
      Face(At(j + 1, i), At(j, i), At(j + 1, i + 1));
      Face(At(j + 1, i + 1), At(j, i), At(j, i + 1));
    }
}

void TSphereMesh::Draw(const TVertex& Centre, double Scale) const {
  glPushMatrix();
  glTranslated(Centre.X, Centre.Y, Centre.Z);
  glScaled(Scale, Scale, Scale);
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, Points.data());
  glDrawElements(GL_TRIANGLES, GLsizei(Faces.size()), GL_UNSIGNED_SHORT, Faces.data());
  glPopClientAttrib();
  glPopMatrix();
}
