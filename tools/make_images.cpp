// Draws the program's built-in pictures and writes them as JPEG files. Deterministic: the same source
// gives the same bytes, so the files under resources/ can be made again at any time:
//   build/make_images resources/images
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>  // needs size_t and FILE declared first

namespace {

struct Rgb {
  double R = 0, G = 0, B = 0;
};

struct Picture {
  int Width, Height;
  std::vector<Rgb> Pixels;
  Picture(int W, int H) : Width(W), Height(H), Pixels(size_t(W) * size_t(H)) {}
  Rgb& At(int X, int Y) { return Pixels[size_t(Y) * size_t(Width) + size_t(X)]; }
};

// A small generator of our own, so the pictures do not depend on the library's random numbers.
class Random {
 public:
  explicit Random(uint32_t Seed) : FState(Seed) {}
  double Next() {  // 0 <= x < 1
    FState = FState * 1664525u + 1013904223u;
    return double(FState >> 8) / double(1u << 24);
  }

 private:
  uint32_t FState;
};

// Smooth value noise on a grid of the given cell size.
class Noise {
 public:
  Noise(uint32_t Seed, int Cell) : FCell(Cell) {
    Random R(Seed);
    for (double& V : FValues) V = R.Next();
  }
  double At(double X, double Y) const {
    const double GX = X / FCell, GY = Y / FCell;
    const int X0 = int(std::floor(GX)), Y0 = int(std::floor(GY));
    const double FX = Smooth(GX - X0), FY = Smooth(GY - Y0);
    const double A = Value(X0, Y0), B = Value(X0 + 1, Y0), C = Value(X0, Y0 + 1), D = Value(X0 + 1, Y0 + 1);
    return (A * (1 - FX) + B * FX) * (1 - FY) + (C * (1 - FX) + D * FX) * FY;
  }

 private:
  static double Smooth(double T) { return T * T * (3 - 2 * T); }
  double Value(int X, int Y) const { return FValues[size_t((X * 73856093) ^ (Y * 19349663)) % 4096]; }
  double FValues[4096];
  int FCell;
};

double Clamp01(double V) {
  return std::clamp(V, 0.0, 1.0);
}

bool WriteJpeg(const Picture& P, const std::string& Path, bool Progressive) {
  FILE* File = std::fopen(Path.c_str(), "wb");
  if (!File) return false;
  jpeg_compress_struct Info{};
  jpeg_error_mgr Errors{};
  Info.err = jpeg_std_error(&Errors);
  jpeg_create_compress(&Info);
  jpeg_stdio_dest(&Info, File);
  Info.image_width = JDIMENSION(P.Width);
  Info.image_height = JDIMENSION(P.Height);
  Info.input_components = 3;
  Info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, 90, TRUE);
  if (Progressive) jpeg_simple_progression(&Info);
  jpeg_start_compress(&Info, TRUE);
  std::vector<JSAMPLE> Row(size_t(P.Width) * 3);
  for (int Y = 0; Y < P.Height; ++Y) {
    for (int X = 0; X < P.Width; ++X) {
      const Rgb& C = P.Pixels[size_t(Y) * size_t(P.Width) + size_t(X)];
      Row[size_t(X) * 3 + 0] = JSAMPLE(std::lround(Clamp01(C.R) * 255));
      Row[size_t(X) * 3 + 1] = JSAMPLE(std::lround(Clamp01(C.G) * 255));
      Row[size_t(X) * 3 + 2] = JSAMPLE(std::lround(Clamp01(C.B) * 255));
    }
    JSAMPROW Rows[] = {Row.data()};
    jpeg_write_scanlines(&Info, Rows, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  return std::fclose(File) == 0;
}

// Four square stone tiles with dark grout and a grainy surface.
Picture Floor() {
  Picture P(200, 200);
  const Noise Coarse(11, 25), Fine(12, 4);
  for (int Y = 0; Y < P.Height; ++Y)
    for (int X = 0; X < P.Width; ++X) {
      const int TX = X % 100, TY = Y % 100;
      const int Edge = std::min({TX, TY, 99 - TX, 99 - TY});
      const int Tile = (X / 100) + 2 * (Y / 100);
      const double Tint = 0.05 * Tile;
      double Stone = 0.45 + 0.25 * Coarse.At(X + 300 * Tile, Y) + 0.15 * Fine.At(X, Y) - Tint;
      if (Edge < 3)
        Stone = 0.12 + 0.05 * Fine.At(X, Y);  // grout
      else if (Edge < 6)
        Stone *= 0.75 + 0.05 * (Edge - 3);  // bevelled rim
      P.At(X, Y) = {Stone * 1.05, Stone * 0.98, Stone * 0.88};
    }
  return P;
}

// A head: skin with two eyes, brows, a mouth and dark hair over the top, seen from the front.
Picture Head() {
  Picture P(256, 256);
  const Noise Hair(21, 6);
  for (int Y = 0; Y < P.Height; ++Y)
    for (int X = 0; X < P.Width; ++X) {
      Rgb C{0.93, 0.74, 0.60};
      const double DX = X - 128.0, DY = Y - 128.0;
      if (Y < 70) C = {0.30 + 0.15 * Hair.At(X, Y), 0.18 + 0.08 * Hair.At(X, Y), 0.08};
      for (double EyeX : {100.0, 156.0}) {
        const double D = std::hypot(X - EyeX, (Y - 115.0) * 1.4);
        if (D < 13) C = {1, 1, 1};
        if (D < 6) C = {0.15, 0.35, 0.65};
        if (D < 3) C = {0.02, 0.02, 0.02};
        if (std::abs(Y - 96.0) < 3 && std::abs(X - EyeX) < 16) C = {0.25, 0.15, 0.08};
      }
      const double Mouth = std::hypot(DX / 34.0, (DY - 40.0) / 12.0);
      if (Mouth < 1 && DY > 40) C = {0.75, 0.20, 0.22};
      P.At(X, Y) = C;
    }
  return P;
}

// Cloth for the body: a blue tunic with vertical stripes and a belt.
Picture Body() {
  Picture P(378, 256);
  const Noise Weave(31, 3);
  for (int Y = 0; Y < P.Height; ++Y)
    for (int X = 0; X < P.Width; ++X) {
      const double Stripe = (X / 21) % 2 ? 0.85 : 1.0;
      const double W = 0.9 + 0.1 * Weave.At(X, Y);
      Rgb C{0.16 * Stripe * W, 0.30 * Stripe * W, 0.62 * Stripe * W};
      if (Y > 180 && Y < 200) C = {0.35 * W, 0.22 * W, 0.10 * W};
      P.At(X, Y) = C;
    }
  return P;
}

// First cube face: a checkerboard of warm tiles with a bright diamond in the middle.
Picture Cube1() {
  Picture P(256, 256);
  for (int Y = 0; Y < P.Height; ++Y)
    for (int X = 0; X < P.Width; ++X) {
      const bool Dark = ((X / 32) + (Y / 32)) % 2;
      Rgb C = Dark ? Rgb{0.55, 0.20, 0.10} : Rgb{0.90, 0.75, 0.45};
      if (std::abs(X - 128) + std::abs(Y - 128) < 60) C = {0.95, 0.90, 0.30};
      if (X < 6 || Y < 6 || X > 249 || Y > 249) C = {0.2, 0.1, 0.05};
      P.At(X, Y) = C;
    }
  return P;
}

// Second cube face: green concentric rings on a dark ground.
Picture Cube2() {
  Picture P(256, 256);
  for (int Y = 0; Y < P.Height; ++Y)
    for (int X = 0; X < P.Width; ++X) {
      const double R = std::hypot(X - 127.5, Y - 127.5);
      const double Ring = 0.5 + 0.5 * std::cos(R / 6.0);
      Rgb C{0.05 + 0.15 * Ring, 0.25 + 0.6 * Ring, 0.15 + 0.3 * Ring};
      if (X < 6 || Y < 6 || X > 249 || Y > 249) C = {0.05, 0.15, 0.08};
      P.At(X, Y) = C;
    }
  return P;
}

// An orange fireball on black: a hot core and a ragged rim.
Picture Explosion() {
  Picture P(48, 48);
  const Noise Flame(41, 4);
  for (int Y = 0; Y < P.Height; ++Y)
    for (int X = 0; X < P.Width; ++X) {
      const double R = std::hypot(X - 23.5, Y - 23.5) / 24.0;
      const double Heat = Clamp01((1.0 - R) * 1.6 - 0.35 * Flame.At(X, Y));
      P.At(X, Y) = {Heat * 1.3, Heat * Heat * 0.85, Heat * Heat * Heat * 0.3};
    }
  return P;
}

// A glowing star, white at its centre and cyan around.
Picture GlowStar() {
  Picture P(128, 128);
  for (int Y = 0; Y < P.Height; ++Y)
    for (int X = 0; X < P.Width; ++X) {
      const double DX = X - 63.5, DY = Y - 63.5;
      const double R = std::hypot(DX, DY) / 64.0;
      const double Glow = std::exp(-R * R * 14.0);
      const double Cross = std::exp(-std::abs(DX * DY) / 30.0) * Clamp01(1 - R) * 0.6;
      const double Core = std::exp(-R * R * 120.0);
      const double V = Clamp01(Glow + Cross);
      P.At(X, Y) = {V * 0.45 + Core, V * 0.95 + Core, V + Core};
    }
  return P;
}

// An orange star with eight rays.
Picture RayStar() {
  Picture P(128, 128);
  for (int Y = 0; Y < P.Height; ++Y)
    for (int X = 0; X < P.Width; ++X) {
      const double DX = X - 63.5, DY = Y - 63.5;
      const double R = std::hypot(DX, DY) / 64.0;
      const double Angle = std::atan2(DY, DX);
      const double Rays = std::pow(std::abs(std::cos(4 * Angle)), 12.0) * Clamp01(1 - R);
      const double Core = std::exp(-R * R * 30.0);
      const double V = Clamp01(Rays * 0.9 + Core);
      P.At(X, Y) = {V * 1.2, V * 0.6, V * 0.12};
    }
  return P;
}

// A blue ball of lightning: a soft glow crossed by jagged bolts from the centre.
Picture Lightning() {
  Picture P(147, 150);
  for (int Y = 0; Y < P.Height; ++Y)
    for (int X = 0; X < P.Width; ++X) {
      const double R = std::hypot(X - 73.0, Y - 74.5) / 74.0;
      const double Glow = std::exp(-R * R * 9.0) * 0.7;
      P.At(X, Y) = {Glow * 0.25, Glow * 0.45, Glow};
    }
  Random Rnd(51);
  for (int Bolt = 0; Bolt < 9; ++Bolt) {
    double Angle = Bolt * 2 * 3.14159265358979 / 9 + Rnd.Next();
    double X = 73, Y = 74.5;
    for (int Step = 0; Step < 70; ++Step) {
      Angle += (Rnd.Next() - 0.5) * 0.9;
      X += std::cos(Angle);
      Y += std::sin(Angle);
      for (int OY = -1; OY <= 1; ++OY)
        for (int OX = -1; OX <= 1; ++OX) {
          const int PX = int(X) + OX, PY = int(Y) + OY;
          if (PX < 0 || PY < 0 || PX >= P.Width || PY >= P.Height) continue;
          const double Bright = (OX == 0 && OY == 0) ? 1.0 : 0.45;
          Rgb& C = P.At(PX, PY);
          C = {std::max(C.R, 0.6 * Bright), std::max(C.G, 0.8 * Bright), std::max(C.B, Bright)};
        }
    }
  }
  return P;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string Dir = argv[1];
  struct Item {
    const char* Name;
    Picture (*Draw)();
    bool Progressive;
  };
  const Item Items[] = {
      {"Floor", Floor, false},       {"Head", Head, false},         {"Body", Body, false},
      {"Cube1", Cube1, false},       {"Cube2", Cube2, false},       {"Explosion", Explosion, false},
      {"Particle3", GlowStar, true}, {"Particle2", RayStar, false}, {"Lightning", Lightning, false}};
  for (const Item& I : Items) {
    const std::string Path = Dir + "/" + I.Name + ".jpg";
    if (!WriteJpeg(I.Draw(), Path, I.Progressive)) {
      std::fprintf(stderr, "cannot write %s\n", Path.c_str());
      return 1;
    }
  }
  return 0;
}
