// Vector and angle helpers. Stateless; any thread.
//
// Headings (AngH) lie in the X/Y plane, measured from +Y towards +X: 0 looks along +Y, 90 along +X.
// Tilts (AngV) are measured from the X/Y plane, positive upwards. All angles are in degrees.
#pragma once

#include "render/SceneTypes.h"

// Degrees to radians. This decimal value, not pi/180 in full, so a point due east reads 89.99999999999999.
inline constexpr double DegToRad = 0.0174532925199433;

// The angle brought into 0..360: positive angles land in [0, 360), negative ones in (0, 360],
// angles within 1e-13 of zero give 0; the result is rounded to 13 decimal places.
double WrapAngle(double A);

double Distance2D(double X1, double Y1, double X2, double Y2);
double Distance3D(double X1, double Y1, double Z1, double X2, double Y2, double Z2);

// Heading from point 1 towards point 2, in [0, 360); two equal points give 0.
double HeadingTo(double X1, double Y1, double X2, double Y2);

// Heading and elevation from point 1 towards point 2. A point straight above or below gives elevation 0.
void AnglesTo(double& AngH, double& AngV, double X1, double Y1, double Z1, double X2, double Y2, double Z2);

inline TVertex MakeVertex(double X, double Y, double Z) {
  return TVertex{X, Y, Z};
}
