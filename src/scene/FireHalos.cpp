#include "scene/FireHalos.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
constexpr int Detail[] = {8, 10, 12, 14, 16, 20};  // slices, and as many stacks
constexpr double Radius = 5;
constexpr double Pi = 3.14159265358979323846;

// A halo whose faces add at most this many levels together may show a simpler outline: two such slivers
// overlapping stay within 16 levels.
constexpr double FaintLevels = 8;

// One face's light in a channel, in whole levels, as blending into an 8-bit buffer rounds it: the channel
// and the alpha each made a level from single floats (a half rounded to even), their product rounded.
int FaceLevels(float Channel, float Alpha) {
  const auto Level = [](float X) { return long(std::nearbyint(std::clamp(X, 0.0f, 1.0f) * 255.0f)); };
  return int(std::lround(double(Level(Channel) * Level(Alpha)) / 255));
}

// How far inside a circle of R pixels the middle of an edge of an inscribed polygon of N sides lies.
double OutlineInset(double R, int N) {
  return R * (1 - std::cos(Pi / N));
}

// What a frame's halos need of the view.
struct THaloView {
  double ModelView[16];
  double PixelsPerUnit;  // screen pixels a unit covers at distance 1 in front of the eye
  double Near, Far;      // the clipping planes' distances
};

THaloView ReadHaloView() {
  THaloView View{};
  GLdouble Projection[16];
  GLint Viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, View.ModelView);
  glGetDoublev(GL_PROJECTION_MATRIX, Projection);
  glGetIntegerv(GL_VIEWPORT, Viewport);
  View.PixelsPerUnit = Projection[5] * Viewport[3] / 2;
  // A perspective projection's third row: (f + n) / (n - f) and 2fn / (n - f).
  View.Near = Projection[14] / (Projection[10] - 1);
  View.Far = Projection[14] / (Projection[10] + 1);
  return View;
}
}  // namespace

TFireHalos::TFireHalos() {
  for (const int N : Detail) Spheres.emplace_back(Radius, N, N);
}

void TFireHalos::Draw(const std::vector<THalo>& Halos) const {
  const THaloView View = ReadHaloView();
  TSphereMesh::TPlaced Faint;
  glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
  for (const THalo& H : Halos) {
    const double* M = View.ModelView;
    const double Depth = -(M[2] * H.Centre.X + M[6] * H.Centre.Y + M[10] * H.Centre.Z + M[14]);
    const double Reach = Radius * H.Scale;
    const TSphereMesh& Full = Spheres.back();
    if (Depth - Reach <= View.Near || Depth + Reach >= View.Far) {  // both faces, as GLU's sphere
      glDisable(GL_CULL_FACE);
      glColor4d(H.Col.R, H.Col.G, H.Col.B, H.Alpha);
      Full.Draw(H.Centre, H.Scale);
      continue;
    }

    // Both faces' light at once, from the back faces: with an alpha of one the colour is added as it is.
    const auto Twice = [&H](float Channel) {
      return GLubyte(std::min(2 * FaceLevels(Channel, float(H.Alpha)), 255));
    };
    const GLubyte Light[] = {Twice(H.Col.R), Twice(H.Col.G), Twice(H.Col.B), 255};
    if (2 * H.Alpha * 255 > FaintLevels) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      glColor4ubv(Light);
      Full.Draw(H.Centre, H.Scale);
      continue;
    }
    const double Pixels = Reach * View.PixelsPerUnit / Depth;
    const double Inset = OutlineInset(Pixels, Detail[std::size(Detail) - 1]);
    size_t Fewest = 0;
    while (Fewest + 1 < Spheres.size() && OutlineInset(Pixels, Detail[Fewest]) - Inset > 0.5) ++Fewest;
    Spheres[Fewest].Place(H.Centre, H.Scale, Light, Faint);
  }
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  TSphereMesh::Draw(Faint);
  glPopAttrib();
}
