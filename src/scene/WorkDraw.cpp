// Drawing the targets and the score.
#include <string>
#include <vector>

#include "render/BitmapFont.h"
#include "render/DrawnSolids.h"
#include "render/OpenGL.h"
#include "render/Quadric.h"
#include "render/SceneLock.h"
#include "render/WindowOverlay.h"
#include "scene/Room.h"
#include "scene/cWork.h"

// Compiles one sphere per target with its radius built in, so a changed Rad shows only after the
// lists are made again. Diffuse and ambient colours stay out of the list because Draw sets them
// for each target.
void cWork::MakeGlObjects() {
  SceneGuard Lock(FLock);
  for (const auto& T : ObjList) {
    if (!T) continue;
    T->ObjDL = glGenLists(1);
    glNewList(T->ObjDL, GL_COMPILE);
    glColor3f(1, 1, 1);
    SetMaterial(GL_SPECULAR, 1, 1, 1, 1);
    SetShininess(30);
    WithQuadric([&](GLUquadric* Sphere) { gluSphere(Sphere, T->Rad, 40, 30); });
    glEndList();
  }
}

void cWork::FreeGlObjects() {
  SceneGuard Lock(FLock);
  for (const auto& T : ObjList)
    if (T) {
      FreeGlLists({&T->ObjDL});
    }
}

void cWork::Draw() const {
  // Works on copies, so the scene lock is not held during the OpenGL calls; each copy carries its
  // ObjDL.
  std::vector<TObj> Targets;
  {
    SceneGuard Lock(FLock);
    for (const auto& T : ObjList)
      if (T) Targets.push_back(*T);
  }
  for (const TObj& T : Targets) {
    // Registers the thread as a line of no thickness and the target as a ball. cEffect::Draw hands
    // these solids to the fireball halos, which use their cheaper drawing only where they keep
    // clear of them.
    FrameSolids().Add({T.Pos.X, T.Pos.Y, 0}, {T.Pos.X, T.Pos.Y, RoomHeight}, 0);
    FrameSolids().Add(T.Pos, T.Pos, T.Rad);

    // A thread from ceiling to floor through the target, brightest at the target.
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBegin(GL_LINE_STRIP);
    glColor4f(1, 1, 1, 0), glVertex3d(T.Pos.X, T.Pos.Y, RoomHeight);
    glColor4f(T.Col_RGBA.R, T.Col_RGBA.G, T.Col_RGBA.B, 0.8f), glVertex3d(T.Pos.X, T.Pos.Y, T.Pos.Z);
    glColor4f(1, 1, 1, 0), glVertex3d(T.Pos.X, T.Pos.Y, 0);
    glEnd();
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);

    glPushMatrix();
    SetMaterial(GL_DIFFUSE, T.Col_Diffuse.R, T.Col_Diffuse.G, T.Col_Diffuse.B, 1);
    SetMaterial(GL_AMBIENT, T.Col_Ambient.R, T.Col_Ambient.G, T.Col_Ambient.B, 1);
    glTranslated(T.Pos.X, T.Pos.Y, T.Pos.Z);
    glCallList(T.ObjDL);
    glPopMatrix();
  }
}

// Builds the score's text under the lock and leaves the printing to DrawPoints, after the lock is
// released. Target lines start at H - 65 and step down by 12: with H = 600 and three targets they
// stand at 535, 523 and 511, and the total at 499.
std::vector<TScoreLine> cWork::ScoreLines(int H) const {
  SceneGuard Lock(FLock);
  std::vector<TScoreLine> Lines;
  Lines.push_back({5, 5, {1, 1, 0, 1}, "Available shots: " + std::to_string(Shots)});
  int Y = H - 65;
  uint32_t Sum = 0;
  for (size_t I = 0; I < ObjList.size(); ++I) {
    const TObj* T = ObjList[I].get();
    if (!T) continue;  // an empty entry keeps its number and takes no line
    Lines.push_back({10, Y, T->Col_RGBA, "#" + std::to_string(I + 1) + ": " + std::to_string(T->Points)});
    Sum += T->Points;
    Y -= 12;
  }
  Lines.push_back({5, Y, {1, 1, 1, 1}, "Tot: " + std::to_string(Sum)});
  return Lines;
}

void cWork::DrawPoints() const {
  const TWindowOverlay Overlay;
  for (const TScoreLine& Line : ScoreLines(Overlay.Height())) {
    glColor3f(Line.Colour.R, Line.Colour.G, Line.Colour.B);
    PrintText(Line.X, Line.Y, Line.Text);
  }
}
