// Camera routes: checkpoints read from and appended to the route file, shown in the scene and flown.
#include <cmath>

#include "camera/RouteLine.h"
#include "camera/cCamera.h"
#include "platform/TextLinesFile.h"
#include "render/Geometry.h"
#include "render/NumberText.h"
#include "render/PortableMaths.h"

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
  if (RoutePtr >= int(Route.size()) && !RouteLoops) {
    // It stays: what steering gathered during the flight (the climb is not damped then) is dropped.
    RoutePlaying = false;
    StopMoving();
    return;
  }
  if (RoutePtr >= int(Route.size())) RoutePtr = 0;
  if (Route.empty()) return;
  const TRteInfo& P = *Route[size_t(RoutePtr)];

  if (Distance3D(Src.X, Src.Y, Src.Z, P.Src.X, P.Src.Y, P.Src.Z) <= ArrivalRadius) {
    ++RoutePtr;
    return;
  }

  double h = 0, e = 0;
  AnglesTo(h, e, Src.X, Src.Y, Src.Z, P.Src.X, P.Src.Y, P.Src.Z);
  Approach(RteSrcMod.X, TopSpeed * PortableSin(h * DegToRad), SrcAcceleration);
  Src.X += RteSrcMod.X;
  Approach(RteSrcMod.Y, TopSpeed * PortableCos(h * DegToRad), SrcAcceleration);
  Src.Y += RteSrcMod.Y;
  Approach(RteSrcMod.Z, TopSpeed * PortableSin(e * DegToRad), SrcAcceleration);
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
  Approach(RteDstMod.X, TopSpeed * rX * PortableSin(h2 * DegToRad), DstAcceleration);
  RteDst.X += RteDstMod.X;
  const double rY = Ratio(RteDst.Y, P.Dst.Y, Src.Y, P.Src.Y);
  Approach(RteDstMod.Y, TopSpeed * rY * PortableCos(h2 * DegToRad), DstAcceleration);
  RteDst.Y += RteDstMod.Y;
  const double rZ = Ratio(RteDst.Z, P.Dst.Z, Src.Z, P.Src.Z);
  Approach(RteDstMod.Z, TopSpeed * rZ * PortableSin(e2 * DegToRad), DstAcceleration);
  RteDst.Z += RteDstMod.Z;

  AnglesTo(AngH, AngV, Src.X, Src.Y, Src.Z, RteDst.X, RteDst.Y, RteDst.Z);
  CalcUserDest();
}
