#include "scene/cLand.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "camera/cCamera.h"
#include "render/DrawnSolids.h"
#include "render/OpenGL.h"
#include "render/TextureLoader.h"
#include "scene/Room.h"

namespace {
constexpr int FloorCells = 100;        // the floor is 100 strips of 100 cells
constexpr double FloorCellSize = 20;   // floor side 2000
constexpr double FloorTexStep = 0.05;  // the floor's texture 5 times over
// The ceiling, and the slabs' edges, in cells of 80: the texture 5 times over.
constexpr int CeilingCells = 25;
constexpr double CeilingCellSize = 80;
constexpr double CeilingTexStep = 0.2;
constexpr int CubeCells = 10;
constexpr double CubeCellSize = 20;  // cube side 200
constexpr float AnisotropyCap = 8.0f;

bool HasExtension(const char* Name) {
  const auto* Extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return Extensions && std::strstr(Extensions, Name) != nullptr;
}

bool IsSoftwareRenderer() {
  const auto* Renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!Renderer) return false;
  for (const char* Name : {"llvmpipe", "softpipe", "swrast"})
    if (std::strstr(Renderer, Name)) return true;
  return false;
}

// Vertex with its texture coordinate.
void TexVertex(double S, double T, double X, double Y, double Z) {
  glTexCoord2d(S, T);
  glVertex3d(X, Y, Z);
}

// The four outward faces of a slab edge, in segments of the ceiling's cells, from Z = 0 to Z = 50 in the
// current frame, whose origin is the near corner.
void SlabEdges() {
  auto Side = [](double NX, double NY, auto Vertices) {
    double S = 0;
    for (int k = 0; k < CeilingCells; ++k, S += CeilingTexStep) {
      glBegin(GL_TRIANGLE_STRIP);
      glNormal3d(NX, NY, 0);
      for (const auto& [Z, T] : {std::pair{0.0, 0.0}, std::pair{50.0, 0.5}}) Vertices(k, S, Z, T);
      glEnd();
    }
  };
  Side(0, -1, [](int k, double S, double Z, double T) {
    TexVertex(S, T, CeilingCellSize * k, 0, Z);
    TexVertex(S + CeilingTexStep, T, CeilingCellSize * k + CeilingCellSize, 0, Z);
  });
  Side(-1, 0, [](int k, double S, double Z, double T) {
    TexVertex(S + CeilingTexStep, T, 0, CeilingCellSize * k + CeilingCellSize, Z);
    TexVertex(S, T, 0, CeilingCellSize * k, Z);
  });
  glTranslated(RoomWidth, 0, 0);
  Side(1, 0, [](int k, double S, double Z, double T) {
    TexVertex(S, T, 0, CeilingCellSize * k, Z);
    TexVertex(S + CeilingTexStep, T, 0, CeilingCellSize * k + CeilingCellSize, Z);
  });
  glTranslated(-RoomWidth, RoomWidth, 0);
  Side(0, 1, [](int k, double S, double Z, double T) {
    TexVertex(S + CeilingTexStep, T, CeilingCellSize * k + CeilingCellSize, 0, Z);
    TexVertex(S, T, CeilingCellSize * k, 0, Z);
  });
}

// One cube face of strips i and rows j; Corner gives the two vertices of a row.
template <class RowVertices>
void CubeFace(double NX, double NY, double NZ, RowVertices Row) {
  for (int i = 0; i < CubeCells; ++i) {
    glBegin(GL_TRIANGLE_STRIP);
    for (int j = 0; j <= CubeCells; ++j) {
      glNormal3d(NX, NY, NZ);
      Row(i, j, CubeCellSize * i, CubeCellSize * j);
    }
    glEnd();
  }
}

// A display list holding what Body draws.
template <class Drawing>
uint32_t CompileList(Drawing Body) {
  const uint32_t List = glGenLists(1);
  glNewList(List, GL_COMPILE);
  Body();
  glEndList();
  return List;
}

// One textured face of a slab over the whole room: Cells strips of Cells cells, the texture moved on by
// TexStep a cell. NormalZ 1 faces up (the floor's top); -1 faces down (the ceiling's underside), its strips
// wound the other way so that the face is a front face from below.
void SlabFace(int Cells, double CellSize, double TexStep, double NormalZ) {
  double S = 0;
  for (int i = 0; i < Cells; ++i, S += TexStep) {
    glBegin(GL_TRIANGLE_STRIP);
    double T = 0;
    for (int j = 0; j <= Cells; ++j, T += TexStep) {
      glNormal3d(0, 0, NormalZ);
      const double X = CellSize * i, Y = CellSize * j;
      if (NormalZ > 0) {
        TexVertex(S, T, X, Y, 0);
        TexVertex(S + TexStep, T, X + CellSize, Y, 0);
      } else {
        TexVertex(S + TexStep, T, X + CellSize, Y, 0);
        TexVertex(S, T, X, Y, 0);
      }
    }
    glEnd();
  }
}

// The ground mark under the user camera: a green point fading to red along the three axes.
void MarkPoint() {
  glEnable(GL_BLEND);
  glBegin(GL_LINE_STRIP);
  glColor4f(0, 1, 0, 1), glVertex3d(0, 0, 0);
  glColor4f(1, 0, 0, 0.2f), glVertex3d(0, 0, 100);
  glEnd();
  glBegin(GL_LINE_STRIP);
  glColor4f(1, 0, 0, 0.2f), glVertex3d(50, 0, 0);
  glColor4f(0, 1, 0, 1), glVertex3d(0, 0, 0);
  glColor4f(1, 0, 0, 0.2f), glVertex3d(-50, 0, 0);
  glEnd();
  glBegin(GL_LINE_STRIP);
  glColor4f(1, 0, 0, 0.2f), glVertex3d(0, 50, 0);
  glColor4f(0, 1, 0, 1), glVertex3d(0, 0, 0);
  glColor4f(1, 0, 0, 0.2f), glVertex3d(0, -50, 0);
  glEnd();
  glDisable(GL_BLEND);
}

// The floor and the ceiling slabs with their edges, in the floor's texture.
void Slabs(uint32_t Texture) {
  // Where the extension is missing the anisotropy settings are left out: they would have no effect. A
  // software rasterizer filters anisotropically at well under a frame a second, so it goes without.
  const bool Anisotropic = HasExtension("GL_EXT_texture_filter_anisotropic") && !IsSoftwareRenderer();
  float MaxAniso = 1;
  if (Anisotropic) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &MaxAniso);
  MaxAniso = std::min(MaxAniso, AnisotropyCap);
  auto SetAnisotropy = [&](float Value) {
    if (Anisotropic) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, Value);
  };

  glTranslated(-RoomHalfWidth, -RoomHalfWidth, 0);
  glEnable(GL_TEXTURE_2D);
  SetMaterial(GL_AMBIENT, 0.9f, 0.9f, 0.9f, 0.9f);
  SetMaterial(GL_DIFFUSE, 0.9f, 0.9f, 0.9f, 0.9f);
  SetMaterial(GL_SPECULAR, 0.2f, 0.2f, 0.1f, 0.7f);
  SetShininess(50);
  glBindTexture(GL_TEXTURE_2D, Texture);
  SetAnisotropy(MaxAniso);
  SlabFace(FloorCells, FloorCellSize, FloorTexStep, 1);
  SetAnisotropy(1);
  glTranslated(0, 0, -SlabThickness);
  SlabEdges();
  glTranslated(0, -2 * RoomHalfWidth, RoomHeight + SlabThickness);
  SetAnisotropy(MaxAniso);
  SlabFace(CeilingCells, CeilingCellSize, CeilingTexStep, -1);
  SetAnisotropy(1);
  SlabEdges();
  glDisable(GL_TEXTURE_2D);
}

// The four posts in the room's corners, from the floor to the ceiling.
void CornerPosts() {
  SetMaterial(GL_AMBIENT, 0.9f, 0.9f, 0.4f, 0.5f);
  SetMaterial(GL_DIFFUSE, 0.5f, 0.5f, 0.2f, 1.0f);
  SetShininess(1);
  glBegin(GL_LINES);
  constexpr double W = RoomHalfWidth;
  for (const auto& [X, Y] : {std::pair{-W, -W}, {-W, W}, {W, -W}, {W, W}}) {
    glVertex3d(X, Y, 0);
    glVertex3d(X, Y, RoomHeight);
  }
  glEnd();
}

// The overlay's compass needle, red to the north, in window pixels.
void CompassArrow() {
  glBegin(GL_LINE_STRIP);
  glColor3f(1, 0.3f, 0.3f), glVertex2d(0, 20);
  glColor3f(0.3f, 0.3f, 1), glVertex2d(0, -20);
  glEnd();
  glBegin(GL_QUADS);
  glColor3f(1, 0, 0), glVertex2d(0, 20);
  glColor3f(0, 0, 0), glVertex2d(-10, 0);
  glColor3f(0, 0, 1), glVertex2d(0, -20);
  glColor3f(0, 0, 0), glVertex2d(10, 0);
  glEnd();
}

// The sight: two green rings in window pixels.
void Sight() {
  glEnable(GL_BLEND);
  glColor4f(0.3f, 1, 0.3f, 0.7f);
  for (double Radius : {40.0, 5.0}) {
    glBegin(GL_LINE_LOOP);
    for (double a = 0; a < 2 * std::numbers::pi; a += 0.2)
      glVertex2d(Radius * std::sin(a), Radius * std::cos(a));
    glEnd();
  }
  glDisable(GL_BLEND);
}

// The turning cube: three faces in one texture, two in the other.
void Cube(uint32_t Texture1, uint32_t Texture2) {
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_COLOR_MATERIAL);
  glBindTexture(GL_TEXTURE_2D, Texture1);
  glColor3f(0.8f, 0.8f, 0.8f);
  CubeFace(0, 0, 1, [](int i, int j, double a, double b) {
    TexVertex(i / 10.0, j / 10.0, a, b, 200);
    TexVertex(i / 10.0 + 1 / 10.0, j / 10.0, a + 20, b, 200);
  });
  CubeFace(0, -1, 0, [](int i, int j, double a, double b) {
    TexVertex(i / 10.0, j / 10.0, a, 0, b);
    TexVertex(i / 10.0 + 1 / 10.0, j / 10.0, a + 20, 0, b);
  });
  CubeFace(0, 1, 0, [](int i, int j, double a, double b) {
    TexVertex(1 - (i / 10.0 + 1 / 10.0), j / 10.0, a + 20, 200, b);
    TexVertex(1 - i / 10.0, j / 10.0, a, 200, b);
  });
  glBindTexture(GL_TEXTURE_2D, Texture2);
  CubeFace(1, 0, 0, [](int i, int j, double a, double b) {
    TexVertex(i / 10.0, j / 10.0, 200, a, b);
    TexVertex(i / 10.0 + 1 / 10.0, j / 10.0, 200, a + 20, b);
  });
  CubeFace(-1, 0, 0, [](int i, int j, double a, double b) {
    TexVertex(1 - (i / 10.0 + 1 / 10.0), j / 10.0, 0, a + 20, b);
    TexVertex(1 - i / 10.0, j / 10.0, 0, a, b);
  });
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_TEXTURE_2D);
}
}  // namespace

void cLand::MakeGlObjects() {
  JpegToTiledTexture("floor.jpg", FloorTex, true);
  LoadTextureFile("cube1.jpg", Cube1Tex, true);
  LoadTextureFile("cube2.jpg", Cube2Tex, true);
  MarkPointDL = CompileList(MarkPoint);
  FloorDL = CompileList([this] { Slabs(FloorTex); });
  FrameDL = CompileList(CornerPosts);
  ArrowDL = CompileList(CompassArrow);
  SightDL = CompileList(Sight);
  CubeDL = CompileList([this] { Cube(Cube1Tex, Cube2Tex); });
}

void cLand::FreeGlObjects() {
  FreeGlLists({&MarkPointDL, &FloorDL, &FrameDL, &ArrowDL, &SightDL, &CubeDL});
  FreeGlTextures({&FloorTex, &Cube1Tex, &Cube2Tex});
}

void cLand::Draw(const cCamera& Camera) const {
  glPushMatrix();
  glCallList(FloorDL);
  glPopMatrix();
  glCallList(FrameDL);

  glPushMatrix();
  SetMaterial(GL_SPECULAR, 0.7f, 0.7f, 0.5f, 0.8f);
  SetShininess(100);
  glTranslated(-1200, -900, 0);
  glRotated(CubeCnt, 0, 0, 1);
  glTranslated(-100, -100, 0);
  glCallList(CubeDL);
  glPopMatrix();

  // The ground mark shows where the user camera stands, scaled by its height.
  glDisable(GL_LIGHTING);
  const double Scale = std::clamp(Camera.Src.Z / 100, 0.1, 1.0);
  glPushMatrix();
  FrameSolids().Add({Camera.Src.X, Camera.Src.Y, 5}, {Camera.Src.X, Camera.Src.Y, 5 + 100 * Scale},
                    50 * Scale);
  glTranslated(Camera.Src.X, Camera.Src.Y, 5);
  glScaled(Scale, Scale, Scale);
  glRotated(FreeCnt, 0, 0, 1);
  glCallList(MarkPointDL);
  glPopMatrix();
  glEnable(GL_LIGHTING);
}
