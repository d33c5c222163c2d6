// The fireballs' faint halos: spheres of radius 5, scaled, added onto the picture at a low alpha.
// Window thread, rendering context current, with blending that adds the source times its alpha and
// depth writes off.
#pragma once

#include <vector>

#include "render/SceneTypes.h"
#include "render/SphereMesh.h"

// One halo: the sphere scaled by Scale about Centre, in colour Col at Alpha.
struct THalo {
  TVertex Centre;
  double Scale;
  TGlColor Col;
  double Alpha;
};

class TFireHalos {
 public:
  TFireHalos();

  // Draws a frame's halos with the view's matrix current. They look as GLU's 20 × 20 sphere drawn with
  // both faces does, to the level of colour, but for the faintest, whose outline may lose a sliver:
  // - Where a sphere lies wholly between the clipping planes with the eye outside it, every pixel it
  //   covers lies on one front and one back face: only the back faces are drawn, with both faces' light.
  // - A halo too faint to stand out by more than 8 levels gets fewer slices and stacks as it gets smaller
  //   on the screen, its outline kept within half a pixel of the full sphere's; such halos are placed in
  //   the world here and drawn together, in one call.
  void Draw(const std::vector<THalo>& Halos) const;

 private:
  std::vector<TSphereMesh> Spheres;  // fewest slices first; the last is GLU's 20 × 20
};
