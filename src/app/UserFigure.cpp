// The user's own figure, drawn where the user camera stands while the fixed camera or a demo's watcher views:
// a textured head with a red nose that turns with heading and tilt, on a funnel-shaped body that turns with
// the heading.
#include "app/ProgramObjects.h"
#include "app/TMainForm.h"
#include "camera/cCamera.h"
#include "render/DrawnSolids.h"
#include "render/OpenGL.h"
#include "render/Quadric.h"
#include "sim/TSimulation.h"

namespace {
void SkinMaterial() {
  SetMaterial(GL_AMBIENT, 0.8f, 0.8f, 1, 1);
  SetMaterial(GL_DIFFUSE, 1, 1, 1, 1);
  SetMaterial(GL_SPECULAR, 0.43f, 0.43f, 0.93f, 1);
  SetShininess(5);
}
void NoseMaterial() {
  SetMaterial(GL_AMBIENT, 1, 0.5f, 0.5f, 1);
  SetMaterial(GL_DIFFUSE, 0.8f, 0.2f, 0.2f, 1);
  SetMaterial(GL_SPECULAR, 1, 1, 1, 1);
  SetShininess(40);
}
}  // namespace

void TMainForm::BuildHeadList() {
  HeadDL = glGenLists(1);
  glNewList(HeadDL, GL_COMPILE);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, HeadTex);
  SkinMaterial();
  WithQuadric([](GLUquadric* Head) {
    glRotated(180, 0, 0, 1);  // stays in force for the rest of the list
    gluQuadricNormals(Head, GLU_SMOOTH);
    gluQuadricTexture(Head, GL_TRUE);
    gluSphere(Head, 10, 24, 24);
  });
  glDisable(GL_TEXTURE_2D);
  NoseMaterial();
  WithQuadric([](GLUquadric* Nose) {
    glRotated(90, 1, 0, 0);
    glTranslated(0, 0, 9);
    gluCylinder(Nose, 2, 0, 6, 20, 20);
  });
  glEndList();
}

void TMainForm::BuildBodyList() {
  BodyDL = glGenLists(1);
  glNewList(BodyDL, GL_COMPILE);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, BodyTex);
  SkinMaterial();
  WithQuadric([](GLUquadric* Body) {
    glRotated(180, 1, 0, 0);
    glTranslated(0, 0, 8);
    gluQuadricNormals(Body, GLU_SMOOTH);
    gluQuadricTexture(Body, GL_TRUE);
    gluCylinder(Body, 2, 10, 42, 20, 20);
  });
  glDisable(GL_TEXTURE_2D);
  glEndList();
}

void TMainForm::DrawUserFigure(const cCamera& Camera) const {
  // The head's 10 and its nose's 15 about the eye, the body 50 down and 10 about its axis.
  const TVertex& At = Camera.Src;
  FrameSolids().Add(At, {At.X, At.Y, At.Z - 50}, 16);
  glPushMatrix();
  glTranslated(Camera.Src.X, Camera.Src.Y, Camera.Src.Z);
  glRotated(Camera.AngH, 0, 0, -1);
  glRotated(Camera.AngV, 1, 0, 0);
  glCallList(HeadDL);
  glPopMatrix();
  glPushMatrix();
  glTranslated(Camera.Src.X, Camera.Src.Y, Camera.Src.Z);
  glRotated(Camera.AngH, 0, 0, -1);
  glCallList(BodyDL);
  glPopMatrix();
}
