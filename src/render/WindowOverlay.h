// Drawing flat in window pixels over the scene: for its lifetime lighting and the depth test are off and
// the projection is the window's, origin at the lower left, in window pixels whatever the display scale;
// afterwards all is as it was.
// Window thread, rendering context current.
#pragma once

// The device's pixels to a window pixel (the display scale): the overlay is laid out in window pixels
// and drawn at the device's resolution. 1 until the window sets it.
void SetOverlayPixelRatio(double Ratio);

class TWindowOverlay {
 public:
  TWindowOverlay();
  ~TWindowOverlay();
  TWindowOverlay(const TWindowOverlay&) = delete;
  TWindowOverlay& operator=(const TWindowOverlay&) = delete;

  // The panel's size in window pixels, from the viewport (in the device's pixels) and the pixel ratio.
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

 private:
  int FWidth = 1, FHeight = 1;
};
