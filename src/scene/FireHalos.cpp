#include "scene/FireHalos.h"

#include <algorithm>
#include <cmath>

#include "render/Quadric.h"
#include "scene/Room.h"

namespace {
constexpr int Slices = 20, Stacks = 20;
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

// Polygons placed in the world by the processor, each point with its own colour, drawn in one call.
struct TOutlines {
  std::vector<GLfloat> Points;   // x, y, z of each point
  std::vector<GLubyte> Colours;  // red, green, blue, alpha of each point
  std::vector<GLuint> Faces;     // three point indices a triangle

  void Draw() const {
    if (Faces.empty()) return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, Points.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, Colours.data());
    glDrawElements(GL_TRIANGLES, GLsizei(Faces.size()), GL_UNSIGNED_INT, Faces.data());
    glPopClientAttrib();
  }
};

// How far inside a circle of R pixels the middle of an edge of an inscribed polygon of N sides lies.
double OutlineInset(double R, int N) {
  return R * (1 - std::cos(Pi / N));
}

TVertex operator+(const TVertex& A, const TVertex& B) {
  return {A.X + B.X, A.Y + B.Y, A.Z + B.Z};
}
TVertex operator*(double K, const TVertex& A) {
  return {K * A.X, K * A.Y, K * A.Z};
}
TVertex Cross(const TVertex& A, const TVertex& B) {
  return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}
TVertex Unit(const TVertex& A) {
  return (1 / std::sqrt(A.X * A.X + A.Y * A.Y + A.Z * A.Z)) * A;
}

// A faint halo as its outline: the circle where the lines from the eye touch the sphere, a polygon facing
// the eye with as many sides as keep it within half a pixel of the full sphere's outline on the screen.
void PlaceOutline(const TVertex& Eye, const TVertex& Centre, double Reach, double PixelsPerUnit,
                  const GLubyte Rgba[4], TOutlines& Into) {
  const TVertex Out = Eye + -1 * Centre;
  const double Distance = std::sqrt(Out.X * Out.X + Out.Y * Out.Y + Out.Z * Out.Z);
  const TVertex U = Unit(Out);
  // Two directions across U, the first from the axis U is least along.
  const double X = std::abs(U.X), Y = std::abs(U.Y), Z = std::abs(U.Z);
  const TVertex Least = X <= Y && X <= Z ? TVertex{1, 0, 0} : Y <= Z ? TVertex{0, 1, 0} : TVertex{0, 0, 1};
  const TVertex A = Unit(Cross(U, Least)), B = Cross(U, A);

  const double Shift = Reach * Reach / Distance;  // from the centre towards the eye
  const double Ring = Reach * std::sqrt(1 - (Reach / Distance) * (Reach / Distance));
  const double Pixels = Ring * PixelsPerUnit / (Distance - Shift);
  const double Allowed = OutlineInset(Pixels, Slices) + 0.5;
  int Sides = 6;
  while (Sides < Slices && OutlineInset(Pixels, Sides) > Allowed) ++Sides;

  const TVertex Middle = Centre + Shift * U;
  const GLuint First = GLuint(Into.Points.size() / 3);
  for (int i = 0; i <= Sides; ++i) {
    const double Angle = 2 * Pi * i / Sides;
    const TVertex P =
        i == Sides ? Middle : Middle + (Ring * std::cos(Angle)) * A + (Ring * std::sin(Angle)) * B;
    Into.Points.insert(Into.Points.end(), {GLfloat(P.X), GLfloat(P.Y), GLfloat(P.Z)});
    Into.Colours.insert(Into.Colours.end(), Rgba, Rgba + 4);
  }
  for (int i = 0; i < Sides; ++i)
    Into.Faces.insert(Into.Faces.end(), {First + Sides, First + i, First + (i + 1) % Sides});
}

// What a frame's halos need of the view.
struct THaloView {
  double ModelView[16];
  TVertex Eye;
  double PixelsPerUnit;  // screen pixels a unit covers at distance 1 in front of the eye
  double Near, Far;      // the clipping planes' distances
  double LineWidth;      // in pixels
  bool FilledFronts;     // front faces are filled, not drawn as lines (wireframe)
};

THaloView ReadHaloView() {
  THaloView View{};
  GLdouble Projection[16];
  GLint Viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, View.ModelView);
  glGetDoublev(GL_PROJECTION_MATRIX, Projection);
  glGetIntegerv(GL_VIEWPORT, Viewport);
  const double* M = View.ModelView;  // the eye at -Rᵀt, the view a rotation R and a translation t
  View.Eye = {-(M[0] * M[12] + M[1] * M[13] + M[2] * M[14]), -(M[4] * M[12] + M[5] * M[13] + M[6] * M[14]),
              -(M[8] * M[12] + M[9] * M[13] + M[10] * M[14])};
  View.PixelsPerUnit = Projection[5] * Viewport[3] / 2;
  // A perspective projection's third row: (f + n) / (n - f) and 2fn / (n - f).
  View.Near = Projection[14] / (Projection[10] - 1);
  View.Far = Projection[14] / (Projection[10] + 1);
  GLfloat LineWidth = 1;
  glGetFloatv(GL_LINE_WIDTH, &LineWidth);
  View.LineWidth = LineWidth;
  GLint PolygonModes[2] = {GL_FILL, GL_FILL};  // front, back
  glGetIntegerv(GL_POLYGON_MODE, PolygonModes);
  View.FilledFronts = PolygonModes[0] == GL_FILL;
  return View;
}

// Whether a ball of Reach about Centre, Depth in front of the eye, holds nothing the scene drew: inside
// the room, away from floor, ceiling and the walls' line, and clear of Solids. A line's pixels hold its
// depth up to half its width and a pixel's rounding beside it, so solids keep that much more away, as
// far as it reaches at the ball's far side, and a unit for the depth buffer's precision.
bool HoldsNothingSolid(const TVertex& Centre, double Reach, double Depth, const THaloView& View,
                       const TDrawnSolids& Solids) {
  const double Margin = 1 + (View.LineWidth / 2 + 1.5) * (Depth + Reach) / View.PixelsPerUnit;
  const double Clear = Reach + Margin;
  const bool InsideRoom = std::abs(Centre.X) + Clear < RoomHalfWidth &&
                          std::abs(Centre.Y) + Clear < RoomHalfWidth && Centre.Z - Clear > 0 &&
                          Centre.Z + Clear < RoomHeight;
  return InsideRoom && Solids.KeepsClear(Centre, Reach, Margin);
}
}  // namespace

TFireHalos::TFireHalos() : Sphere(Radius, Slices, Stacks) {}

void TFireHalos::MakeGlObjects() {
  FireSpheDL = glGenLists(1);
  glNewList(FireSpheDL, GL_COMPILE);
  WithQuadric([](GLUquadric* Quadric) { gluSphere(Quadric, Radius, Slices, Stacks); });
  glEndList();
}

void TFireHalos::FreeGlObjects() {
  FreeGlLists({&FireSpheDL});
}

void TFireHalos::Draw(const std::vector<THalo>& Halos, const TDrawnSolids& Solids) const {
  const THaloView View = ReadHaloView();
  TOutlines Faint;
  glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
  for (const THalo& H : Halos) {
    const double* M = View.ModelView;
    const double Depth = -(M[2] * H.Centre.X + M[6] * H.Centre.Y + M[10] * H.Centre.Z + M[14]);
    const double Reach = Radius * H.Scale;
    if (Depth - Reach <= View.Near || Depth + Reach >= View.Far || !View.FilledFronts ||
        !HoldsNothingSolid(H.Centre, Reach, Depth, View, Solids)) {  // both faces, as GLU's sphere
      glDisable(GL_CULL_FACE);
      glColor4d(H.Col.R, H.Col.G, H.Col.B, H.Alpha);
      glPushMatrix();
      glTranslated(H.Centre.X, H.Centre.Y, H.Centre.Z);
      glScaled(H.Scale, H.Scale, H.Scale);
      glCallList(FireSpheDL);
      glPopMatrix();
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
      Sphere.Draw(H.Centre, H.Scale);
      continue;
    }
    PlaceOutline(View.Eye, H.Centre, Reach, View.PixelsPerUnit, Light, Faint);
  }
  glDisable(GL_CULL_FACE);
  Faint.Draw();
  glPopAttrib();
}
