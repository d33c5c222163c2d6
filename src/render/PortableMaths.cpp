/*
 * Forwards each function to SLEEF's scalar variant without fused multiply-add, in radians.
 */
#include "render/PortableMaths.h"

#include <sleef.h>

double PortableSin(double X) {
  return Sleef_cinz_sind1_u10purec(X);
}

double PortableCos(double X) {
  return Sleef_cinz_cosd1_u10purec(X);
}

double PortableAtan(double X) {
  return Sleef_cinz_atand1_u10purec(X);
}
