/*
 * Works out distances, headings and tilts from coordinates. AnglesTo builds on HeadingTo and
 * Distance2D; the angles are computed in radians and divided by DegToRad at the end.
 */
#include "render/Geometry.h"

#include <cmath>
#include <numbers>

#include "render/NumberText.h"
#include "render/PortableMaths.h"

double WrapAngle(double A) {
  // Integer division drops the fraction towards zero: 725 gives Q = 2 and 5, -30 gives Q = 0 and
  // 330. For -360, Q is -1 and the result 360, not 0.
  const int64_t Q = IntPart(A) / 360;
  double R;
  if (A > 1e-13)
    R = A - 360.0 * double(Q);
  else if (A < -1e-13)
    R = A + 360.0 - 360.0 * double(Q);
  else
    R = 0;
  return RoundDecimals(R, 13);
}

double Distance2D(double X1, double Y1, double X2, double Y2) {
  return std::sqrt((X1 - X2) * (X1 - X2) + (Y1 - Y2) * (Y1 - Y2));
}

double Distance3D(double X1, double Y1, double Z1, double X2, double Y2, double Z2) {
  return std::sqrt((X1 - X2) * (X1 - X2) + (Y1 - Y2) * (Y1 - Y2) + (Z1 - Z2) * (Z1 - Z2));
}

double HeadingTo(double X1, double Y1, double X2, double Y2) {
  constexpr double Pi = std::numbers::pi;
  const double DX = std::fabs(X2 - X1);
  const double DY = std::fabs(Y2 - Y1);
  const bool East = !(X1 > X2);
  const bool North = Y2 >= Y1;
  double Angle;
  // Equal X is taken first because the other cases divide by DX. These work on absolute
  // differences and place the angle by quadrant: from (0, 0) to (-1, 1) it is 270 + 45 = 315
  // degrees.
  if (East && DX == 0)
    Angle = North ? 0 : Pi;
  else if (East)
    Angle = North ? Pi / 2 - PortableAtan(DY / DX) : Pi / 2 + PortableAtan(DY / DX);
  else
    Angle = North ? 3 * Pi / 2 + PortableAtan(DY / DX) : 3 * Pi / 2 - PortableAtan(DY / DX);
  return Angle / DegToRad;
}

void AnglesTo(double& AngH, double& AngV, double X1, double Y1, double Z1, double X2, double Y2, double Z2) {
  AngH = HeadingTo(X1, Y1, X2, Y2);
  const double H = Distance2D(X1, Y1, X2, Y2);
  AngV = H > 0 ? PortableAtan((Z2 - Z1) / H) / DegToRad : 0;
}
