// The fireballs' halos against GLU's sphere drawn with both faces, read back from an offscreen buffer.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "render/DrawnSolids.h"
#include "render/OpenGL.h"
#include "render/Quadric.h"
#include "render/SphereMesh.h"
#include "scene/FireHalos.h"
#include "sim/TSimulation.h"
#include "tests/render/OffscreenBuffer.h"

namespace {

constexpr int Width = 800, Height = 600;

// A compatibility context current on an offscreen buffer of the window's start size, with the main
// window's projection and the particles' blending.
class FireHalos : public testing::Test {
 protected:
  void SetUp() override { Offscreen.Open(Width, Height, true); }
  void TearDown() override { Offscreen.Close(); }

  // Draw's picture, seen from Eye towards Target over black, or over what Scene draws first as the frame
  // draws the scene: with depth writes, into a new record of the solids drawn.
  QImage Picture(TVertex Eye, TVertex Target, const std::function<void()>& Draw,
                 const std::function<void()>& Scene = {}) {
    glViewport(0, 0, Width, Height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(35, double(Width) / Height, 1.0, 5000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(Eye.X, Eye.Y, Eye.Z, Target.X, Target.Y, Target.Z, 0, 0, 1);
    FrameSolids().Clear();
    if (Scene) {
      glEnable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      glEnable(GL_CULL_FACE);
      glColor4f(1, 1, 1, 1);
      Scene();
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_CULL_FACE);
    Draw();
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    return Offscreen.Frame().toImage().convertToFormat(QImage::Format_RGB32);
  }

  TOffscreenBuffer Offscreen;
};

// The halo as a fireball's first half of life draws it by the book: GLU's sphere, both faces.
void DrawBookHalos(const std::vector<THalo>& Halos) {
  WithQuadric([&](GLUquadric* Sphere) {
    for (const THalo& H : Halos) {
      glColor4d(H.Col.R, H.Col.G, H.Col.B, H.Alpha);
      glPushMatrix();
      glTranslated(H.Centre.X, H.Centre.Y, H.Centre.Z);
      glScaled(H.Scale, H.Scale, H.Scale);
      gluSphere(Sphere, 5, 20, 20);
      glPopMatrix();
    }
  });
}

struct TDifference {
  int Largest = 0;  // levels, in any channel of any pixel
  double Mean = 0;  // levels per channel over the picture
  int Covered = 0;  // pixels the book's halos light
};
TDifference Compare(const QImage& Book, const QImage& Ours) {
  TDifference D;
  long Sum = 0;
  for (int y = 0; y < Book.height(); ++y)
    for (int x = 0; x < Book.width(); ++x) {
      const QRgb A = Book.pixel(x, y), B = Ours.pixel(x, y);
      D.Covered += (A & 0xffffff) != 0;
      for (const int Shift : {0, 8, 16}) {
        const int Levels = std::abs(int((A >> Shift) & 255) - int((B >> Shift) & 255));
        D.Largest = std::max(D.Largest, Levels);
        Sum += Levels;
      }
    }
  D.Mean = double(Sum) / (3.0 * Book.width() * Book.height());
  return D;
}

// The sphere's vertex arrays cover GLU's sphere's pixels exactly, face by face: the same points, the same
// winding, each face once.
TEST_F(FireHalos, TheSphereMeshCoversGlusSpherePixelForPixel) {
  const TSphereMesh Mesh(5, 20, 20);
  EXPECT_EQ(Mesh.VertexCount(), 2 + 19 * 20);
  EXPECT_EQ(Mesh.TriangleCount(), 2 * 20 + 18 * 20 * 2);
  for (const GLenum Cull : {GLenum(0), GLenum(GL_FRONT), GLenum(GL_BACK)})
    for (const double Scale : {1.0, 7.3}) {
      const auto Draw = [&](const std::function<void()>& Sphere) {
        if (Cull != 0) {
          glEnable(GL_CULL_FACE);
          glCullFace(Cull);
        }
        glColor4d(0.9, 0.5, 0.2, 0.4);
        glTranslated(3, 1, -2);
        glRotated(33, 1, 0.5, 0.2);
        glScaled(Scale, Scale, Scale);
        Sphere();
      };
      const QImage Book = Picture({0, -120, 20}, {0, 0, 0}, [&] {
        Draw([] { WithQuadric([](GLUquadric* Q) { gluSphere(Q, 5, 20, 20); }); });
      });
      const QImage Ours = Picture({0, -120, 20}, {0, 0, 0}, [&] { Draw([&] { Mesh.Draw({0, 0, 0}, 1); }); });
      const TDifference D = Compare(Book, Ours);
      EXPECT_GT(D.Covered, 500) << "cull " << Cull << " scale " << Scale;
      EXPECT_EQ(D.Largest, 0) << "cull " << Cull << " scale " << Scale;
    }
}

// A fireball's halo at Centre, G of the way through its life as the particles draw it.
THalo Halo(TVertex Centre, double G) {
  return {Centre, (1 - G) * 40, {1, 0.6f, 0.3f, 1}, (1 - G) * 0.1};
}

// 200 fireballs over the room as a volley leaves them, in the first half of their life.
std::vector<THalo> Room(double Youngest, double Oldest) {
  std::vector<THalo> Halos;
  srand(7);
  for (int i = 0; i < 200; ++i) {
    const double G = Youngest + (Oldest - Youngest) * (i % 41) / 40.0;
    Halos.push_back(
        Halo({double(rand() % 1600 - 800), double(rand() % 1600 - 800), double(rand() % 800 + 100)}, G));
  }
  return Halos;
}

const TVertex StartEye{0, -2000, 500};  // the user camera's start

// Halos are the book's to the level, but for the faintest, whose outline may lose a sliver.
TEST_F(FireHalos, HalosLookAsGlusSphereWithBothFaces) {
  const struct {
    const char* Name;
    TVertex Eye, Target;
    std::vector<THalo> Halos;
    int Largest;
    double Mean;
  } Cases[] = {
      {"200 halos over the room", StartEye, {0, 0, 395}, Room(0.5, 0.84), 0, 0},
      {"200 faint halos over the room", StartEye, {0, 0, 395}, Room(0.85, 0.9), 16, 0.2},
      {"a young halo filling the view", {0, -200, 0}, {0, 0, 0}, {{{0, 0, 0}, 20, {1, 1, 1, 1}, 0.05}}, 0, 0},
      {"the eye inside a halo", {0, -20, 0}, {0, 0, 0}, {{{0, 0, 0}, 20, {1, 0.6f, 0.3f, 1}, 0.05}}, 0, 0},
      {"a halo cut by the near plane",
       {0, -100.5, 0},
       {0, 0, 0},
       {{{0, 0, 0}, 20, {1, 1, 1, 1}, 0.05}},
       0,
       0},
  };
  TFireHalos Halos;
  Halos.MakeGlObjects();
  for (const auto& C : Cases) {
    const QImage Book = Picture(C.Eye, C.Target, [&] { DrawBookHalos(C.Halos); });
    const QImage Ours = Picture(C.Eye, C.Target, [&] { Halos.Draw(C.Halos, FrameSolids()); });
    const TDifference D = Compare(Book, Ours);
    EXPECT_GT(D.Covered, 2000) << C.Name;
    EXPECT_LE(D.Largest, C.Largest) << C.Name;
    EXPECT_LE(D.Mean, C.Mean) << C.Name;
    std::printf("%s: largest %d levels, mean %.3f, %d pixels lit\n", C.Name, D.Largest, D.Mean, D.Covered);
  }
  Halos.FreeGlObjects();
}

// Over the room and its targets: where something solid lies inside a halo it hides the back faces behind
// it but not the front ones before it, so the halo must look as both faces there too.
TEST_F(FireHalos, HalosOverTheSceneLookAsGlusSphereWithBothFaces) {
  // The room with two targets of the test's placing, the user camera at its start.
  TSimulation Sim(1);
  cLand& Land = Sim.Land;
  cWork& Work = Sim.Work;
  Work.ObjList.clear();
  Work.AddTarget(0, 0, 0, 400, 0, 0, 0);  // radius 40, its thread from floor to ceiling
  Work.AddTarget(1, -500, 400, 300, 0, 0, 0);
  Land.MakeGlObjects();
  Work.MakeGlObjects();
  const TVertex Look{0, 0, 395};
  const struct {
    const char* Name;
    std::vector<THalo> Halos;
    int Largest;
    double Mean;
  } Cases[] = {
      {"young halos about a hit target", {Halo({0, 0, 400}, 0.55), Halo({-500, 400, 300}, 0.7)}, 0, 0},
      {"a faint halo poking out of a target", {Halo({0, 30, 420}, 0.86)}, 8, 0.1},
      {"a halo in front of a target", {Halo({0, -200, 400}, 0.55)}, 0, 0},
      {"a halo behind a target", {Halo({0, 200, 400}, 0.55)}, 0, 0},
      {"a halo beside a target's thread", {Halo({60, 0, 700}, 0.6), Halo({-40, 20, 150}, 0.86)}, 8, 0.1},
      {"halos half sunk into the floor", {Halo({300, -300, 10}, 0.55), Halo({-200, -600, 15}, 0.86)}, 8, 0.1},
      {"halos cutting the ceiling and a wall",
       {Halo({600, 0, 960}, 0.55), Halo({-960, 960, 500}, 0.6)},
       0,
       0},
      {"200 halos over the room", Room(0.5, 0.84), 0, 0},
      {"200 faint halos over the room", Room(0.85, 0.9), 16, 0.2},
  };
  TFireHalos Halos;
  Halos.MakeGlObjects();
  for (const bool WireFrame : {false, true}) {
    const auto Scene = [&] {
      glPolygonMode(GL_FRONT, WireFrame ? GL_LINE : GL_FILL);  // as the frame sets it
      Land.Draw(Sim.Camera);
      Work.Draw();
    };
    const QImage Bare = Picture(
        StartEye, Look, [] {}, Scene);
    for (const auto& C : Cases) {
      const QImage Book = Picture(
          StartEye, Look, [&] { DrawBookHalos(C.Halos); }, Scene);
      EXPECT_GT(Compare(Bare, Book).Largest, 0) << C.Name << ": no halo shows";
      const QImage Ours = Picture(
          StartEye, Look, [&] { Halos.Draw(C.Halos, FrameSolids()); }, Scene);
      const TDifference D = Compare(Book, Ours);
      EXPECT_LE(D.Largest, C.Largest) << C.Name << (WireFrame ? ", wireframe" : "");
      EXPECT_LE(D.Mean, C.Mean) << C.Name << (WireFrame ? ", wireframe" : "");
      if (!WireFrame && C.Halos.size() > 100) Ours.save(TEST_OUTPUT_DIR "/halos-over-the-scene.png");
    }
  }
  glPolygonMode(GL_FRONT, GL_FILL);
  Halos.FreeGlObjects();
  Work.FreeGlObjects();
  Land.FreeGlObjects();
}

}  // namespace
