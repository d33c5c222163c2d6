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

  // Spheres placed in the world by the processor, each vertex with its own colour, drawn in one call.
  struct TPlaced {
    std::vector<GLfloat> Points;
    std::vector<GLubyte> Colours;  // red, green, blue, alpha of each point
    std::vector<GLuint> Faces;
  };
  // Adds this sphere, scaled by Scale about Centre, in colour Rgba. Its points are rounded once more than
  // the ones Draw hands OpenGL: it may cover a pixel more or less at its outline.
  void Place(const TVertex& Centre, double Scale, const GLubyte Rgba[4], TPlaced& Into) const;
  static void Draw(const TPlaced& Spheres);

  int VertexCount() const { return int(Points.size() / 3); }
  int TriangleCount() const { return int(Faces.size() / 3); }

 private:
  std::vector<GLfloat> Points;  // x, y, z of each vertex
  std::vector<GLushort> Faces;  // three vertex indices a triangle
};
