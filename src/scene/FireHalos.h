// The fireballs' faint halos: spheres of radius 5, scaled, added onto the picture at a low alpha.
// Window thread, rendering context current, with blending that adds the source times its alpha and
// depth writes off.
#pragma once

#include <cstdint>
#include <vector>

#include "render/DrawnSolids.h"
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
  TFireHalos(const TFireHalos&) = delete;  // the display list is this object's alone
  TFireHalos& operator=(const TFireHalos&) = delete;

  // GLU's sphere as a display list: made with a new context current, freed before it goes.
  void MakeGlObjects();
  void FreeGlObjects();

  // Draws a frame's halos with the view's matrix current, over the depth that Solids drew. They look as
  // GLU's 20 × 20 sphere drawn with both faces does, to the level of colour, but for the faintest, whose
  // outline may lose a sliver:
  // - Where a sphere lies wholly between the clipping planes with the eye outside it, and holds nothing
  //   solid (inside the room, clear of what Solids holds), every pixel it covers shows one front and one
  //   back face: only the back faces are drawn, with both faces' light. Anything solid inside would hide
  //   the back faces but not the front ones, so there, and in wireframe, GLU's sphere itself is drawn.
  // - A halo too faint to stand out by more than 8 levels there is drawn as its outline, a polygon facing
  //   the eye within half a pixel of the sphere's outline on the screen; these are placed in the world
  //   here and drawn together, in one call.
  void Draw(const std::vector<THalo>& Halos, const TDrawnSolids& Solids) const;

 private:
  TSphereMesh Sphere;       // GLU's 20 × 20, for the back faces alone
  uint32_t FireSpheDL = 0;  // GLU's 20 × 20 itself: where a surface cuts it, the depths must be GLU's
};
