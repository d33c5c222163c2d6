// A sphere as one vertex array and an index list, for drawing many times a frame: each shared vertex is
// transformed once, where the quadric's strips and fans send it again for every strip that touches it.
// Window thread.
#pragma once

#include <vector>

#include "render/OpenGL.h"
#include "render/SceneTypes.h"

class TSphereMesh {
 public:
  // The points and faces of gluSphere(Radius, Slices, Stacks) with the quadric's defaults, computed as
  // GLU computes them, so the sphere covers the same pixels; without normals or texture coordinates.
  TSphereMesh(double Radius, int Slices, int Stacks);

  // Draws the faces as triangles scaled by Scale about Centre, with the current colour and state, as
  // gluSphere would after a translation and a scaling.
  void Draw(const TVertex& Centre, double Scale) const;

  int VertexCount() const { return int(Points.size() / 3); }
  int TriangleCount() const { return int(Faces.size() / 3); }

 private:
  std::vector<GLfloat> Points;  // x, y, z of each vertex
  std::vector<GLushort> Faces;  // three vertex indices a triangle
};
