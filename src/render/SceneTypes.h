// The small value records shared by the whole scene.
#pragma once

// A point or vector of the scene: right-handed, +Z up, the floor in the X/Y plane.
struct TVertex {
  double X = 0, Y = 0, Z = 0;
};

// A colour, each channel 0 to 1.
struct TGlColor {
  float R = 0, G = 0, B = 0, A = 0;
};

// A rotation of Ang degrees about the axis (X, Y, Z).
struct TGlRotat {
  double Ang = 0, X = 0, Y = 0, Z = 0;
};

// Red, green and blue of a material colour.
struct TGLVectorf3 {
  float R = 0, G = 0, B = 0;
};
