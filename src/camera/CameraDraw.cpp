// Drawing the cameras: the view from the active one, the user camera's marker and the route's checkpoints.
#include "camera/cCamera.h"
#include "render/BitmapFont.h"
#include "render/DrawnSolids.h"
#include "render/OpenGL.h"
#include "render/Quadric.h"

void cCamera::MakeGlObjects() {
  // Both lists leave their transformation applied: callers wrap them in a matrix push and pop.
  SphereDL = glGenLists(1);
  glNewList(SphereDL, GL_COMPILE);
  WithQuadric([](GLUquadric* Q) {
    glRotated(180, 0, 0, 1);
    gluSphere(Q, 10, 16, 16);
  });
  glEndList();

  // A cone with its tip at the origin, open end closed by a disk 50 units along -Y: it points along +Y.
  ArrowDL = glGenLists(1);
  glNewList(ArrowDL, GL_COMPILE);
  WithQuadric([](GLUquadric* Q) {
    glRotated(90, 1, 0, 0);
    gluCylinder(Q, 0, 5, 50, 16, 16);
    glTranslated(0, 0, 50);
    gluDisk(Q, 0, 5, 16, 1);
  });
  glEndList();
}

void cCamera::FreeGlObjects() {
  FreeGlLists({&SphereDL, &ArrowDL});
}

void cCamera::GlLocate() const {
  if (FixedCam)
    gluLookAt(Fixed.Src.X, Fixed.Src.Y, Fixed.Src.Z, FixedDst.X, FixedDst.Y, FixedDst.Z, 0, 0, 1);
  else
    gluLookAt(Src.X, Src.Y, Src.Z, Dst.X, Dst.Y, Dst.Z, 0, 0, 1);
}

void cCamera::Draw() const {
  if (FixedCam) DrawMarker();
  DrawRoute();
}

void cCamera::DrawMarker() const {
  SetMaterial(GL_SPECULAR, 1, 1, 1, 0.05f);
  SetMaterial(GL_DIFFUSE, 0.5f, 0.5f, 0.2f, 1);
  SetMaterial(GL_AMBIENT, 0.9f, 0.9f, 0.4f, 0.5f);
  SetShininess(30);
  DrawPoseMarker(Src, Dst, AngH, AngV);
}

void cCamera::DrawPoseMarker(const TVertex& From, const TVertex& To, double Heading, double Tilt) const {
  FrameSolids().Add(From, To, 51);  // the line, and the arrow's 50 units from its tip at the aim
  // The line leaves the caller's lighting and colour as they were.
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glBegin(GL_LINES);
  glColor3f(0.7f, 0.7f, 0);
  glVertex3d(From.X, From.Y, From.Z);
  glColor3f(0, 0.7f, 0.7f);
  glVertex3d(To.X, To.Y, To.Z);
  glEnd();
  glPopAttrib();

  // The arrow's tip sits on the aim, pointing along the view direction.
  glPushMatrix();
  glTranslated(To.X, To.Y, To.Z);
  glRotated(Heading, 0, 0, -1);
  glRotated(Tilt, 1, 0, 0);
  glCallList(ArrowDL);
  glPopMatrix();
}

void cCamera::DrawRoute() const {
  if (!RouteDisplay) return;
  SetMaterial(GL_SPECULAR, 1, 1, 1, 0.05f);
  SetShininess(30);
  for (size_t i = 0; i < Route.size(); ++i) {
    if (!Route[i]) continue;
    const TRteInfo& P = *Route[i];
    // The checkpoint being flown to is drawn in plain colours, the others lit.
    const bool Current = int(i) == RoutePtr;
    if (Current) {
      glDisable(GL_LIGHTING);
      glColor3f(1.0f, 1.0f, 0.4f);
    } else {
      glEnable(GL_LIGHTING);
      SetMaterial(GL_DIFFUSE, 0.5f, 0.5f, 0.2f, 1.0f);
      SetMaterial(GL_AMBIENT, 0.9f, 0.9f, 0.4f, 0.5f);
    }
    DrawPoseMarker(P.Src, P.Dst, P.AngH, P.AngV);

    glDisable(GL_LIGHTING);
    glColor3f(1, 1, 1);
    PrintText3D(P.Name, P.Src.X, P.Src.Y, P.Src.Z + 15);
    FrameSolids().AddUnplaced();  // the name's pixels hold the depth of its anchor

    if (Current) {
      glColor3f(0.4f, 0.4f, 1.0f);
    } else {
      glEnable(GL_LIGHTING);
      SetMaterial(GL_DIFFUSE, 0.2f, 0.2f, 1.0f, 0.9f);
      SetMaterial(GL_AMBIENT, 0.7f, 0.7f, 1.0f, 0.2f);
    }
    glPushMatrix();
    FrameSolids().Add(P.Src, P.Src, 10);
    glTranslated(P.Src.X, P.Src.Y, P.Src.Z);
    glCallList(SphereDL);
    glPopMatrix();
    glEnable(GL_LIGHTING);
  }
}
