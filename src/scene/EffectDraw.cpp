// Drawing the particles: textured squares added onto the picture, most turned to face the viewer.
#include <algorithm>

#include "render/DrawnSolids.h"
#include "render/OpenGL.h"
#include "render/SceneLock.h"
#include "render/TextureLoader.h"
#include "scene/FireHalos.h"
#include "scene/cEffect.h"

namespace {
// Keeps the current point but drops the view's rotation, so what follows lies parallel to the screen.
void FaceViewer() {
  GLdouble M[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, M);
  for (int Column = 0; Column < 3; ++Column)
    for (int Row = 0; Row < 3; ++Row) M[Column * 4 + Row] = Column == Row ? 1 : 0;
  glLoadMatrixd(M);
}

}  // namespace

// A splash or a lightning flash: a square in the plane its rotation gives, growing and fading with its life.
void cEffect::DrawFlatFlash(const TEff& P, double LifeFraction, uint32_t Texture, double Size) const {
  glColor4d(P.Col.R, P.Col.G, P.Col.B, LifeFraction);
  glBindTexture(GL_TEXTURE_2D, Texture);
  glRotated(P.Rot.Ang, P.Rot.X, P.Rot.Y, P.Rot.Z);
  const double Scale = (1.1 - LifeFraction) * Size;
  glScaled(Scale, Scale, Scale);
  glCallList(FireDL);
}

void cEffect::MakeGlObjects() {
  LoadTextureFile("Explosion.jpg", ExploTex, true);
  LoadTextureFile("Particle3.jpg", StarTex, true);
  LoadTextureFile("Particle2.jpg", StarTex2, true);
  LoadTextureFile("Lightning.jpg", LightningTex, true);
  FireDL = glGenLists(1);
  glNewList(FireDL, GL_COMPILE);
  glBegin(GL_QUADS);
  glTexCoord2d(0, 0), glVertex3d(-1, -1, 0);
  glTexCoord2d(1, 0), glVertex3d(1, -1, 0);
  glTexCoord2d(1, 1), glVertex3d(1, 1, 0);
  glTexCoord2d(0, 1), glVertex3d(-1, 1, 0);
  glEnd();
  glEndList();
  if (!FHalos) FHalos = std::make_shared<TFireHalos>();
  FHalos->MakeGlObjects();
}

void cEffect::FreeGlObjects() {
  if (FHalos) FHalos->FreeGlObjects();
  FreeGlLists({&FireDL});
  FreeGlTextures({&ExploTex, &StarTex, &StarTex2, &LightningTex});
}

void cEffect::Draw(const TRandom& Numbers) const {
  // A copy taken under the lock: the timer thread never waits for drawing.
  std::vector<TEff> Particles;
  {
    SceneGuard Lock(FLock);
    Particles.reserve(ObjList.size());
    for (const auto& P : ObjList)
      if (P && P->Kind != TParticleKind::Dead) Particles.push_back(*P);
  }
  if (Particles.empty()) return;
  const double Spin = FreeCnt.load();
  const bool Paused = Pause;

  glDisable(GL_LIGHTING);
  glPushAttrib(GL_CURRENT_BIT);
  glDepthMask(GL_FALSE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glEnable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  for (const TEff& P : Particles) {
    const double f = double(P.CurLife) / double(P.MaxLife);
    const double G = std::min(f, 0.9);
    glPushMatrix();
    glTranslated(P.Pos.X, P.Pos.Y, P.Pos.Z);
    switch (P.Kind) {
      case TParticleKind::Fireball:
        glColor4d(P.Col.R, P.Col.G, P.Col.B, 0.6 * G);
        glBindTexture(GL_TEXTURE_2D, ExploTex);
        glPushMatrix();
        FaceViewer();
        glRotated((P.Del.X > 0 ? 20 : -20) * G * Spin, 0, 0, 1);
        glScaled(80 * G, 80 * G, 80 * G);
        glCallList(FireDL);
        glPopMatrix();
        break;
      case TParticleKind::Splash:
        DrawFlatFlash(P, f, StarTex2, 120);
        break;
      case TParticleKind::Shot:
        glColor4d(P.Col.R, P.Col.G, P.Col.B, 1);
        glBindTexture(GL_TEXTURE_2D, StarTex);
        glPushMatrix();
        FaceViewer();
        glRotated(20 * Spin, 0, 0, 1);
        glScaled(20, 20, 20);
        glCallList(FireDL);
        glPopMatrix();
        glDisable(GL_TEXTURE_2D);  // the trail, back along the last tick's move
        glBegin(GL_LINE_STRIP);
        glColor4d(0.9, 0.9, 1, 1), glVertex3d(0, 0, 0);
        glColor4d(0.2, 0.2, 1, 0.2), glVertex3d(-P.Del.X, -P.Del.Y, -P.Del.Z);
        glEnd();
        glEnable(GL_TEXTURE_2D);
        break;
      case TParticleKind::HitFlash:
        glColor4d(1, 1, 1, G);
        glBindTexture(GL_TEXTURE_2D, ExploTex);
        FaceViewer();
        if (!Paused) glRotated(Numbers.DrawingWhole(180), 0, 0, 1);
        glScaled((1.5 - G) * 70, (1.5 - G) * 70, (1.5 - G) * 70);
        glCallList(FireDL);
        break;
      case TParticleKind::Lightning:
        DrawFlatFlash(P, f, LightningTex, 300);
        break;
      default:
        break;
    }
    glPopMatrix();
  }
  glDisable(GL_TEXTURE_2D);

  // The fireballs' halos, growing in the first half of the life, after all the squares: each adds its
  // light, so the order leaves the picture as it is, and texturing goes off once instead of per halo.
  std::vector<THalo> Fireballs;
  for (const TEff& P : Particles) {
    const double G = std::min(double(P.CurLife) / double(P.MaxLife), 0.9);
    if (P.Kind == TParticleKind::Fireball && G > 0.5)
      Fireballs.push_back({P.Pos, (1 - G) * 40, P.Col, (1 - G) * 0.1});
  }
  if (FHalos) FHalos->Draw(Fireballs, FrameSolids());
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glPopAttrib();
  glEnable(GL_LIGHTING);
}
