// Camera routes: checkpoints read from and appended to the route file, shown in the scene and flown.
#include <cmath>

#include "camera/RouteLine.h"
#include "camera/cCamera.h"
#include "platform/TextLinesFile.h"
#include "render/BitmapFont.h"
#include "render/DrawnSolids.h"
#include "render/Geometry.h"
#include "render/NumberText.h"
#include "render/OpenGL.h"

namespace {
constexpr double ArrivalRadius = 100;
constexpr double TopSpeed = 5.0;
constexpr double SrcAcceleration = 0.05;
constexpr double DstAcceleration = 0.05;
constexpr double SmallestDivisor = 0.01;

// Brings one velocity component Step closer to Target, landing on it when within Step.
void Approach(double& Velocity, double Target, double Step) {
  if (Velocity + Step < Target)
    Velocity += Step;
  else if (Velocity - Step > Target)
    Velocity -= Step;
  else
    Velocity = Target;
}

}  // namespace

TTextLines cCamera::LoadRoute(const std::string& FileName) {
  DestroyRoute();
  if (!FileExists(FileName)) return {};
  TTextLines File = ReadTextLines(FileName);
  for (const std::string& Line : File.Lines) {
    if (Line.empty()) continue;
    Route.push_back(std::make_unique<TRteInfo>(ParseRouteLine(Line)));
  }
  RouteLoaded = true;
  return File;
}

void cCamera::DestroyRoute() {
  RoutePlaying = false;
  RouteLoaded = false;
  RoutePtr = 0;
  RteSrcMod = RteDst = RteDstMod = TVertex{};
  Route.clear();
}

void cCamera::PlayRoute() {
  if (!RouteLoaded) return;
  if (RoutePlaying) {
    RoutePlaying = false;
    return;
  }
  RoutePtr = 0;
  RteSrcMod = TVertex{};
  RteDst = Dst;
  RteDstMod = TVertex{};
  RoutePlaying = true;
}

void cCamera::AddRoutePt(const std::string& FileName) {
  TTextLines File;
  if (FileExists(FileName)) File = ReadTextLines(FileName);
  std::string Line = std::to_string(File.Lines.size() + 1);
  for (double Value : {Src.X, Src.Y, Src.Z, Dst.X, Dst.Y, Dst.Z, AngH, AngV}) Line += ";" + FormatNum(Value);
  File.Lines.push_back(std::move(Line));
  WriteTextLines(FileName, File);
}

void cCamera::ReplaceRoute(std::vector<TRteInfo> Checkpoints) {
  const int Before = int(Route.size());
  Route.clear();
  for (TRteInfo& P : Checkpoints) Route.push_back(std::make_unique<TRteInfo>(std::move(P)));
  const int After = int(Route.size());
  if (RoutePtr >= After && RoutePtr < Before) RoutePtr = std::max(After - 1, 0);
  RouteLoaded = true;
}

void cCamera::StepRoute() {
  if (!RoutePlaying) return;
  if (RoutePtr >= int(Route.size())) RoutePtr = 0;
  if (Route.empty()) return;
  const TRteInfo& P = *Route[size_t(RoutePtr)];

  if (Distance3D(Src.X, Src.Y, Src.Z, P.Src.X, P.Src.Y, P.Src.Z) <= ArrivalRadius) {
    ++RoutePtr;
    return;
  }

  double h = 0, e = 0;
  AnglesTo(h, e, Src.X, Src.Y, Src.Z, P.Src.X, P.Src.Y, P.Src.Z);
  Approach(RteSrcMod.X, TopSpeed * std::sin(h * DegToRad), SrcAcceleration);
  Src.X += RteSrcMod.X;
  Approach(RteSrcMod.Y, TopSpeed * std::cos(h * DegToRad), SrcAcceleration);
  Src.Y += RteSrcMod.Y;
  Approach(RteSrcMod.Z, TopSpeed * std::sin(e * DegToRad), SrcAcceleration);
  Src.Z += RteSrcMod.Z;

  // The aim point moves on each axis in proportion to how far it still has to go compared with the
  // camera, so both arrive at about the same time.
  double h2 = 0, e2 = 0;
  AnglesTo(h2, e2, RteDst.X, RteDst.Y, RteDst.Z, P.Dst.X, P.Dst.Y, P.Dst.Z);
  const auto Ratio = [](double Aim, double AimGoal, double Cam, double CamGoal) {
    const double d = std::max(std::abs(Cam - CamGoal), SmallestDivisor);
    return std::min(std::abs(Aim - AimGoal) / d, 1.0);
  };
  const double rX = Ratio(RteDst.X, P.Dst.X, Src.X, P.Src.X);
  Approach(RteDstMod.X, TopSpeed * rX * std::sin(h2 * DegToRad), DstAcceleration);
  RteDst.X += RteDstMod.X;
  const double rY = Ratio(RteDst.Y, P.Dst.Y, Src.Y, P.Src.Y);
  Approach(RteDstMod.Y, TopSpeed * rY * std::cos(h2 * DegToRad), DstAcceleration);
  RteDst.Y += RteDstMod.Y;
  const double rZ = Ratio(RteDst.Z, P.Dst.Z, Src.Z, P.Src.Z);
  Approach(RteDstMod.Z, TopSpeed * rZ * std::sin(e2 * DegToRad), DstAcceleration);
  RteDst.Z += RteDstMod.Z;

  AnglesTo(AngH, AngV, Src.X, Src.Y, Src.Z, RteDst.X, RteDst.Y, RteDst.Z);
  CalcUserDest();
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
