// Drawing flat in window pixels over the scene: for its lifetime lighting and the depth test are off and
// the projection is the window's, origin at the lower left; afterwards all is as it was.
// Window thread, rendering context current.
#pragma once

class TWindowOverlay {
 public:
  TWindowOverlay();
  ~TWindowOverlay();
  TWindowOverlay(const TWindowOverlay&) = delete;
  TWindowOverlay& operator=(const TWindowOverlay&) = delete;

  // The panel's size, taken from the viewport, which the resize handler keeps equal to it.
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

 private:
  int FWidth = 1, FHeight = 1;
};
