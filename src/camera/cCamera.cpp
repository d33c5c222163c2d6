#include "camera/cCamera.h"

#include <cmath>
#include <cstdlib>

#include "platform/Joystick.h"
#include "render/DrawnSolids.h"
#include "render/Geometry.h"
#include "render/OpenGL.h"
#include "render/Quadric.h"
#include "render/SceneLock.h"

namespace {
// Brings a velocity Step closer to 0 without crossing it.
void Damp(int& Velocity, int Step) {
  if (Velocity > 0)
    Velocity = Velocity > Step ? Velocity - Step : 0;
  else if (Velocity < 0)
    Velocity = Velocity < -Step ? Velocity + Step : 0;
}

}  // namespace

cCamera::cCamera(EJoystickLook Look) {
  if (Look == EJoystickLook::Now) JoyInitialize();
}

cCamera::~cCamera() {
  JoyReleaseCapture();  // SDL's joystick part too, which a look for devices starts with none found
}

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

void cCamera::Init(TCamDef User, TCamDef FixedDef) {
  UserIni = User;
  FixedIni = FixedDef;
  ResetPos();
}

void cCamera::ResetPos() {
  Src = UserIni.Src;
  AngV = UserIni.AngV;
  AngH = UserIni.AngH;
  Dist = UserIni.Dist;
  CalcUserDest();
  Fixed = FixedIni;
  CalcFixedDest();
  VelFw = VelLt = VelVt = 0;
  Ctrl.KeyUp = Ctrl.KeyDw = Ctrl.KeyLf = Ctrl.KeyRg = false;
  Ctrl.MouX = Ctrl.MouY = Ctrl.MouZ = 0;
  Ctrl.JoyX = Ctrl.JoyY = Ctrl.JoyZ = Ctrl.JoyR = 0;
  Ctrl.Button1 = false;
  Ctrl.Button2 = false;
  Ctrl.TrackMouse = false;
}

void cCamera::CalcUserDest() {
  const double cv = std::cos(AngV * DegToRad);
  Dir = MakeVertex(std::sin(AngH * DegToRad) * cv, std::cos(AngH * DegToRad) * cv, std::sin(AngV * DegToRad));
  Dst = MakeVertex(Src.X + Dir.X * Dist, Src.Y + Dir.Y * Dist, Src.Z + Dir.Z * Dist);
  Mdl = MakeVertex(Src.X + Dir.X * (Dist / 2), Src.Y + Dir.Y * (Dist / 2), Src.Z + Dir.Z * (Dist / 2));
  SceneGuard Lock(SceneMutex());
  FSharedPose = TCameraPose{Src, Dir};
}

void cCamera::CalcFixedDest() {
  const double cf = std::cos(Fixed.AngV * DegToRad) * Fixed.Dist;
  FixedDst = MakeVertex(std::sin(Fixed.AngH * DegToRad) * cf + Fixed.Src.X,
                        std::cos(Fixed.AngH * DegToRad) * cf + Fixed.Src.Y,
                        std::sin(Fixed.AngV * DegToRad) * Fixed.Dist + Fixed.Src.Z);
}

void cCamera::Update() {
  // While a route plays, only the route step moves the camera.
  StepRoute();
  if (RoutePlaying) return;

  if (Ctrl.KeyUp && VelFw < 100) VelFw += 5;
  if (Ctrl.KeyDw && VelFw > -100) VelFw -= 5;
  if (Ctrl.KeyRg && VelLt < 100) VelLt += 5;
  if (Ctrl.KeyLf && VelLt > -100) VelLt -= 5;

  if (VelVt != 0) Src.Z += VelVt / 20.0;
  ApplyHeightLimits();

  // Each axis is slowed by the other so that full speed on both is as fast as on one.
  const double kLt = 1 - std::abs(VelLt) * 0.293 / 100;
  const double kFw = 1 - std::abs(VelFw) * 0.293 / 100;
  const double F = VelFw * kLt / 10;
  const double L = VelLt * kFw / 10;
  const double s = std::sin(AngH * DegToRad);
  const double c = std::cos(AngH * DegToRad);
  Src.X = Src.X + F * s + L * c;
  Src.Y = Src.Y + F * c - L * s;

  CalcUserDest();

  if (!Ctrl.KeyUp && !Ctrl.KeyDw && Ctrl.JoyY == 0 && Ctrl.JoyZ == 0) Damp(VelFw, 5);
  if (!Ctrl.KeyLf && !Ctrl.KeyRg && Ctrl.JoyX == 0) Damp(VelLt, 5);
  if (VelVt != 0 && Ctrl.JoyY == 0) Damp(VelVt, 9);
}

void cCamera::ApplyHeightLimits() {
  if (UseFloor && Src.Z < Floor) {
    Src.Z = Floor;
    VelVt = 0;
  }
  if (UseCeiling && Src.Z > Ceiling) {
    Src.Z = Ceiling;
    VelVt = 0;
  }
}

void cCamera::GlLocate() const {
  if (FixedCam)
    gluLookAt(Fixed.Src.X, Fixed.Src.Y, Fixed.Src.Z, FixedDst.X, FixedDst.Y, FixedDst.Z, 0, 0, 1);
  else
    gluLookAt(Src.X, Src.Y, Src.Z, Dst.X, Dst.Y, Dst.Z, 0, 0, 1);
}

void cCamera::Draw() const {
  if (FixedCam) {
    SetMaterial(GL_SPECULAR, 1, 1, 1, 0.05f);
    SetMaterial(GL_DIFFUSE, 0.5f, 0.5f, 0.2f, 1);
    SetMaterial(GL_AMBIENT, 0.9f, 0.9f, 0.4f, 0.5f);
    SetShininess(30);
    DrawPoseMarker(Src, Dst, AngH, AngV);
  }
  DrawRoute();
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

TCameraPose cCamera::SharedPose() const {
  SceneGuard Lock(SceneMutex());
  return FSharedPose;
}

void cCamera::RestoreSharedPose(const TCameraPose& Pose) {
  SceneGuard Lock(SceneMutex());
  FSharedPose = Pose;
}
