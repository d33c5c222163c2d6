// Draws the window's small pictures (the program's picture in the usual icon sizes, the maker's logo,
// button glyphs, menu pictures and the product list's icons) and writes them as PNG files. Every picture
// is a function of the point in a unit square, sampled 4 x 4 times per pixel, so the same source gives
// the same bytes at any size:
//   build/make_icons resources/icons
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The default value is fully transparent, which is what the shapes return for points outside them.
struct Rgba {
  double R = 0, G = 0, B = 0, A = 0;  // 0..1, straight alpha
};

// Paints Top over Bottom.
Rgba Over(const Rgba& Top, const Rgba& Bottom) {
  // The bottom layer counts only as far as the top lets it through: a half transparent top over an
  // opaque bottom gives A = 0.5 + 1 * 0.5 = 1 and an even mix of both colours.
  const double A = Top.A + Bottom.A * (1 - Top.A);
  // With both layers fully transparent, Mix would divide zero by zero.
  if (A <= 0) return {};
  const auto Mix = [&](double T, double B) { return (T * Top.A + B * Bottom.A * (1 - Top.A)) / A; };
  return {Mix(Top.R, Bottom.R), Mix(Top.G, Bottom.G), Mix(Top.B, Bottom.B), A};
}

// Takes channels in 0..255 but alpha in 0..1.
Rgba Colour(int R, int G, int B, double A = 1) {
  return {R / 255.0, G / 255.0, B / 255.0, A};
}

using Shader = std::function<Rgba(double X, double Y)>;  // X, Y in 0..1, Y downwards

// ---- PNG with stored (uncompressed) deflate blocks: no library, the same bytes everywhere ----------

uint32_t Crc32(const uint8_t* Data, size_t Size, uint32_t Crc = 0) {
  // Built once, on the first call. Entry n is what eight single-bit steps of the reflected CRC-32
  // make of byte n, so the loop below handles a byte per lookup.
  static const auto Table = [] {
    std::array<uint32_t, 256> T{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      T[n] = c;
    }
    return T;
  }();
  // The inversion here undoes the one at the return, so a result passed back in as Crc continues
  // the same checksum over further data. The default 0 becomes the all-ones start value.
  Crc = ~Crc;
  for (size_t i = 0; i < Size; ++i) Crc = Table[(Crc ^ Data[i]) & 0xFF] ^ (Crc >> 8);
  return ~Crc;
}

void PutBigEndian(std::vector<uint8_t>& Out, uint32_t Value) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) Out.push_back(uint8_t(Value >> Shift));
}

// Appends one PNG chunk: length, type, data, checksum. The length counts the data alone, while the
// checksum covers the type as well, which is why the two are first joined in Body. Type must have
// at least four characters.
void PutChunk(std::vector<uint8_t>& Out, const char* Type, const std::vector<uint8_t>& Data) {
  PutBigEndian(Out, uint32_t(Data.size()));
  std::vector<uint8_t> Body(Type, Type + 4);
  Body.insert(Body.end(), Data.begin(), Data.end());
  Out.insert(Out.end(), Body.begin(), Body.end());
  PutBigEndian(Out, Crc32(Body.data(), Body.size()));
}

// Wraps the pixels in three layers: rows with a filter byte, a zlib stream, then PNG chunks. Rgba8
// must hold Width * Height * 4 bytes, row by row from the top, as Render returns them.
std::vector<uint8_t> EncodePng(int Width, int Height, const std::vector<uint8_t>& Rgba8) {
  std::vector<uint8_t> Raw;  // each row: filter type 0, then the pixels
  for (int Y = 0; Y < Height; ++Y) {
    Raw.push_back(0);
    Raw.insert(Raw.end(), Rgba8.begin() + ptrdiff_t(Y) * Width * 4,
               Rgba8.begin() + ptrdiff_t(Y + 1) * Width * 4);
  }
  // The zlib header. Read as one big-endian number, the two bytes must divide by 31: 0x7801 =
  // 30721 = 31 * 991.
  std::vector<uint8_t> Zlib{0x78, 0x01};
  // A stored block has a 16-bit length, so it holds at most 65535 bytes. A 256 x 256 picture has
  // 256 * 1025 = 262400 raw bytes: four full blocks and a last one of 260. The test for Start == 0
  // gives empty data its one final block too.
  for (size_t Start = 0; Start < Raw.size() || Start == 0; Start += 65535) {
    const size_t Size = std::min<size_t>(65535, Raw.size() - Start);
    // The lowest bit marks the last block and the next two, both zero, mean stored. Stored data
    // starts on a byte boundary, so this header takes a whole byte.
    Zlib.push_back(Start + Size >= Raw.size() ? 1 : 0);
    // Deflate wants the length low byte first, followed by its complement, unlike the big-endian
    // numbers in the rest of the file.
    Zlib.insert(Zlib.end(), {uint8_t(Size), uint8_t(Size >> 8), uint8_t(~Size), uint8_t(~Size >> 8)});
    Zlib.insert(Zlib.end(), Raw.begin() + ptrdiff_t(Start), Raw.begin() + ptrdiff_t(Start + Size));
    if (Start + Size >= Raw.size()) break;
  }
  // Adler-32 over the raw bytes, not over the block headers. Both sums stay below 65521, so each
  // fits in 16 bits and they can be packed into one number.
  uint32_t A = 1, B = 0;
  for (uint8_t Byte : Raw) {
    A = (A + Byte) % 65521;
    B = (B + A) % 65521;
  }
  PutBigEndian(Zlib, (B << 16) | A);

  std::vector<uint8_t> Png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> Header;
  PutBigEndian(Header, uint32_t(Width));
  PutBigEndian(Header, uint32_t(Height));
  Header.insert(Header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
  // The header chunk must come first and the empty IEND chunk last.
  PutChunk(Png, "IHDR", Header);
  PutChunk(Png, "IDAT", Zlib);
  PutChunk(Png, "IEND", {});
  return Png;
}

// Samples the shader over Width x Height pixels; Shaders side by side share the width equally.
std::vector<uint8_t> Render(int Width, int Height, const std::vector<Shader>& Parts) {
  constexpr int Samples = 4;
  std::vector<uint8_t> Pixels;
  // Width must be a multiple of the number of parts, so that X / PartWidth stays a valid index.
  // Two parts in a width of 32 get 16 pixels each.
  const int PartWidth = Width / int(Parts.size());
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      const Shader& Draw = Parts[size_t(X / PartWidth)];
      double R = 0, G = 0, B = 0, A = 0;
      for (int SY = 0; SY < Samples; ++SY)
        for (int SX = 0; SX < Samples; ++SX) {
          // Samples lie at the centres of a 4 x 4 grid within the pixel, at 0.125, 0.375, 0.625
          // and 0.875. X % PartWidth starts again at 0 for each part, so every shader sees its own
          // full unit square.
          const Rgba C =
              Draw((X % PartWidth + (SX + 0.5) / Samples) / PartWidth, (Y + (SY + 0.5) / Samples) / Height);
          // Colours are summed weighted by alpha and divided by the alpha sum below, so
          // transparent samples do not darken an edge. With 8 of 16 samples opaque white, the
          // pixel stays white (8 / 8) and its alpha becomes 8 / 16, stored as 128.
          R += C.R * C.A;
          G += C.G * C.A;
          B += C.B * C.A;
          A += C.A;
        }
      const auto Byte = [](double V) { return uint8_t(std::lround(std::clamp(V, 0.0, 1.0) * 255)); };
      if (A > 0)
        Pixels.insert(Pixels.end(), {Byte(R / A), Byte(G / A), Byte(B / A), Byte(A / (Samples * Samples))});
      else
        Pixels.insert(Pixels.end(), {0, 0, 0, 0});
    }
  return Pixels;
}

bool WritePng(const std::string& Path, int Width, int Height, const std::vector<Shader>& Parts) {
  const std::vector<uint8_t> Png = EncodePng(Width, Height, Render(Width, Height, Parts));
  FILE* File = std::fopen(Path.c_str(), "wb");
  if (!File) return false;
  const bool Written = std::fwrite(Png.data(), 1, Png.size(), File) == Png.size();
  // The file is closed first, even after a short write. Closing flushes buffered bytes, so its
  // failure also counts as a failed write.
  return std::fclose(File) == 0 && Written;
}

// ---- Shapes ----------------------------------------------------------------------------------------

bool InRoundedSquare(double X, double Y, double Margin, double Radius) {
  // DX and DY tell how far the point lies beyond the square of corner centres, and are 0 between
  // them. With margin 0.03 and radius 0.16 the centres are at 0.19 and 0.81. The point (0.05,
  // 0.05) gives 0.14 twice, and 0.0392 exceeds 0.0256, so the corner cuts it off.
  const double DX = std::max({Margin + Radius - X, X - (1 - Margin - Radius), 0.0});
  const double DY = std::max({Margin + Radius - Y, Y - (1 - Margin - Radius), 0.0});
  return X >= Margin && X <= 1 - Margin && Y >= Margin && Y <= 1 - Margin &&
         DX * DX + DY * DY <= Radius * Radius;
}

double DistanceToSegment(double X, double Y, double X1, double Y1, double X2, double Y2) {
  const double DX = X2 - X1, DY = Y2 - Y1;
  // T is the place of the nearest point along the segment, 0 at the first end and 1 at the second.
  // Clamping it gives strokes round ends. The two ends must differ, or this divides by zero.
  const double T = std::clamp(((X - X1) * DX + (Y - Y1) * DY) / (DX * DX + DY * DY), 0.0, 1.0);
  return std::hypot(X - X1 - T * DX, Y - Y1 - T * DY);
}

// A sphere lit from the upper left, with a white highlight; transparent outside.
Rgba Sphere(double X, double Y, double CX, double CY, double Radius, Rgba Base) {
  // NX and NY are the offset from the centre in radii, and D is its squared length. Beyond 1 the
  // point misses the sphere, and the root below would have no real value.
  const double NX = (X - CX) / Radius, NY = (Y - CY) / Radius, D = NX * NX + NY * NY;
  if (D > 1) return {};
  const double NZ = std::sqrt(1 - D);
  // The surface normal times a light direction of nearly unit length. Y grows downwards, so
  // negative factors mean left and up. At the centre only NZ = 1 counts: Light is 0.62 and the
  // base colour is scaled by 0.25 + 0.85 * 0.62 = 0.777.
  const double Light = std::max(0.0, (-0.5 * NX - 0.6 * NY + 0.62 * NZ));
  // The high power keeps the highlight small: at the sphere's centre 0.82 to the 24th is already
  // below 0.01.
  const double Shine = std::pow(std::max(0.0, -0.35 * NX - 0.45 * NY + 0.82 * NZ), 24);
  const auto Channel = [&](double C) { return std::min(1.0, C * (0.25 + 0.85 * Light) + Shine); };
  return {Channel(Base.R), Channel(Base.G), Channel(Base.B), 1};
}

// Letters of a 5 x 7 pixel font, for the initials and the menu's signs.
const std::pair<char, std::array<const char*, 7>> kLetters[] = {
    {'?', {".###.", "#...#", "....#", "..##.", "..#..", ".....", "..#.."}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
};

// Whether (X, Y) falls on the letter drawn in the box from (Left, Top), Size wide per font pixel.
bool OnLetter(char Letter, double X, double Y, double Left, double Top, double Size) {
  // Rounding down matters just left of or above the box: -0.3 must become -1 and be rejected,
  // whereas a plain cast would make it 0 and widen the letter.
  const int Column = int(std::floor((X - Left) / Size)), Row = int(std::floor((Y - Top) / Size));
  if (Column < 0 || Column >= 5 || Row < 0 || Row >= 7) return false;
  for (const auto& [Name, Rows] : kLetters)
    if (Name == Letter) return Rows[size_t(Row)][Column] == '#';
  // A character without an entry in the table draws nothing.
  return false;
}

// ---- The pictures ----------------------------------------------------------------------------------

// The program: three of its spheres on a dark tile with a floor line.
Rgba ProgramPicture(double X, double Y) {
  if (!InRoundedSquare(X, Y, 0.03, 0.16)) return {};
  // Marks the frame between the two rounded squares. Margin plus radius is 0.19 for both, so their
  // corners share centres and the frame is 0.03 wide all round.
  const double Edge = InRoundedSquare(X, Y, 0.06, 0.13) ? 0 : 1;
  Rgba Tile = Colour(int(24 + 30 * Y), int(34 + 40 * Y), int(70 + 60 * Y));
  if (Edge > 0) Tile = Colour(150, 170, 210);
  // The floor fades in from nothing at Y = 0.74 to an alpha of 0.35 at 0.94, where the frame
  // begins.
  if (Y > 0.74 && Edge == 0) Tile = Over(Colour(200, 170, 90, 0.35 * (Y - 0.74) / 0.2), Tile);
  Rgba Picture = Tile;
  // Later spheres replace earlier ones, so the red one stands in front. Points on the frame are
  // left out, so no sphere can cover it.
  for (const auto& [CX, CY, R, C] :
       {std::tuple{0.30, 0.58, 0.16, Colour(60, 200, 90)}, std::tuple{0.70, 0.50, 0.17, Colour(70, 120, 235)},
        std::tuple{0.50, 0.68, 0.20, Colour(230, 60, 50)}})
    if (const Rgba S = Sphere(X, Y, CX, CY, R, C); S.A > 0 && Edge == 0) Picture = S;
  return Picture;
}

// The maker's mark: a golden crescent and a small blue sphere.
Rgba Logo(double X, double Y) {
  // The multiplication comes first to keep the sum in floating point; 48 / 30 alone would be
  // integer 1. AX runs from 0 to 1.6.
  const double AX = X * 48 / 30;  // the picture is 48 x 30; shapes stay round
  if (const Rgba S = Sphere(AX, Y, 1.18, 0.62, 0.22, Colour(70, 120, 235)); S.A > 0) return S;
  // The crescent is what remains of one disc after a second, shifted up and to the right, is taken
  // out of it.
  const bool Moon = std::hypot(AX - 0.55, Y - 0.5) < 0.42 && std::hypot(AX - 0.72, Y - 0.38) > 0.36;
  return Moon ? Colour(int(230 - 60 * Y), int(180 - 60 * Y), 60) : Rgba{};
}

Rgba CloseGlyph(double X, double Y) {
  // The nearer of two diagonals decides. A limit of 0.085 on either side makes strokes 0.17 wide,
  // about two pixels in the 12 pixel picture.
  const double D = std::min(DistanceToSegment(X, Y, 0.25, 0.25, 0.75, 0.75),
                            DistanceToSegment(X, Y, 0.75, 0.25, 0.25, 0.75));
  return D < 0.085 ? Colour(90, 90, 90) : Rgba{};
}

Rgba OptionGlyph(double X, double Y) {
  const double R = std::hypot(X - 0.5, Y - 0.5), Angle = std::atan2(Y - 0.5, X - 0.5);
  // The cosine of eight times the angle peaks eight times per turn, which gives the wheel eight
  // teeth reaching 0.44, with gaps at 0.34. The hole inside 0.14 stays transparent.
  const double Outer = std::cos(Angle * 8) > 0.2 ? 0.44 : 0.34;
  return R < Outer && R > 0.14 ? Colour(int(70 + 60 * Y), int(80 + 60 * Y), int(100 + 60 * Y)) : Rgba{};
}

Rgba HomeGlyph(double X, double Y) {
  // A triangle with its tip at Y = 0.1, widening to 0.44 on either side at Y = 0.5. The wall
  // starts a little higher, at 0.48, so no gap shows between them.
  const bool Roof = Y > 0.1 && Y < 0.5 && std::abs(X - 0.5) < (Y - 0.1) * 1.1;
  const bool Wall = X > 0.22 && X < 0.78 && Y >= 0.48 && Y < 0.9;
  const bool Door = X > 0.42 && X < 0.58 && Y > 0.62 && Y < 0.9;
  // The door lies within the wall, so it must be tested before it. The roof also goes before the
  // wall, to cover it where they overlap.
  if (Door) return Colour(120, 80, 40);
  if (Roof) return Colour(190, 60, 40);
  if (Wall) return Colour(235, 220, 180);
  return {};
}

Rgba Heart(double X, double Y, Rgba Fill) {
  // Moves the point into the coordinates of the heart curve (u² + v² - 1)³ = u²v³, with V turned
  // upwards. At U = 0 the shape spans V from -1 to 1, so its lower tip is at Y = 0.44 + 1 / 2.8,
  // about 0.8.
  const double U = (X - 0.5) * 2.8, V = (0.44 - Y) * 2.8;
  const double F = std::pow(U * U + V * V - 1, 3) - U * U * V * V * V;
  return F <= 0 ? Fill : Rgba{};
}

Rgba ContactGlyph(double X, double Y) {
  if (X < 0.08 || X > 0.92 || Y < 0.22 || Y > 0.8) return {};
  // Two strokes from the upper corners meet at (0.5, 0.56) and form the envelope's flap.
  const bool Flap = DistanceToSegment(X, Y, 0.08, 0.24, 0.5, 0.56) < 0.05 ||
                    DistanceToSegment(X, Y, 0.92, 0.24, 0.5, 0.56) < 0.05;
  const bool Border = X < 0.13 || X > 0.87 || Y < 0.27 || Y > 0.75;
  return Flap || Border ? Colour(60, 90, 150) : Colour(250, 250, 245);
}

// A round sign with a white letter, for the menu.
Rgba SignGlyph(double X, double Y, char Letter, Rgba Disc) {
  if (std::hypot(X - 0.5, Y - 0.5) > 0.47) return {};
  // At 0.1 per font pixel the letter is 0.5 wide and 0.7 high, so starting at (0.25, 0.15) centres
  // it. Its corners are about 0.43 from the middle, inside the disc.
  return OnLetter(Letter, X, Y, 0.5 - 2.5 * 0.1, 0.5 - 3.5 * 0.1, 0.1) ? Colour(255, 255, 255) : Disc;
}

Rgba MoreGlyph(double X, double Y) {
  const Rgba Tiles[] = {Colour(230, 80, 60), Colour(60, 170, 90), Colour(70, 120, 235), Colour(240, 180, 40)};
  const int Column = X < 0.5 ? 0 : 1, Row = Y < 0.5 ? 0 : 1;
  // The position within the quarter, 0 to 0.5 each way. The 0.06 left out at each side makes the
  // gaps, and Row * 2 + Column picks the colour: lower left is 2, the blue one.
  const double LX = X - Column * 0.5, LY = Y - Row * 0.5;
  return LX > 0.06 && LX < 0.44 && LY > 0.06 && LY < 0.44 ? Tiles[Row * 2 + Column] : Rgba{};
}

// A product's icon: a coloured tile with its initial.
Rgba InitialTile(double X, double Y, char Letter, Rgba Fill) {
  if (!InRoundedSquare(X, Y, 0.0, 0.2)) return {};
  if (OnLetter(Letter, X, Y, 0.5 - 2.5 / 14, 0.5 - 3.5 / 14, 1.0 / 14)) return Colour(255, 255, 255);
  // Shades the tile from 1.1 times its colour at the top to 0.85 at the bottom. Channels may pass
  // 1 here; Render clamps them when it makes bytes.
  return {Fill.R * (1.1 - 0.25 * Y), Fill.G * (1.1 - 0.25 * Y), Fill.B * (1.1 - 0.25 * Y), 1};
}

}  // namespace

// Returns 2 for a wrong call, 1 at the first picture that cannot be written, and 0 when all are
// done. The output folder must already exist, since opening a file does not create it.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string Folder = std::string(argv[1]) + "/";
  struct Item {
    std::string Name;
    int Width, Height;
    // One shader for each equal part of the width, from left to right. Donate has two, a red and a
    // grey heart.
    std::vector<Shader> Parts;
  };
  std::vector<Item> Items{
      {"Logo", 48, 30, {Logo}},
      {"CloseHelp", 16, 16, {CloseGlyph}},
      {"AdvClose", 12, 12, {CloseGlyph}},
      {"Option", 16, 16, {OptionGlyph}},
      {"Home", 16, 16, {HomeGlyph}},
      {"Donate",
       32,
       16,
       {[](double X, double Y) { return Heart(X, Y, Colour(215, 40, 60)); },
        [](double X, double Y) { return Heart(X, Y, Colour(170, 170, 170)); }}},
      {"Contact", 16, 16, {ContactGlyph}},
      {"MenuHelp", 16, 16, {[](double X, double Y) { return SignGlyph(X, Y, '?', Colour(40, 110, 200)); }}},
      {"MenuAbout", 16, 16, {[](double X, double Y) { return SignGlyph(X, Y, 'i', Colour(40, 150, 90)); }}},
      {"MenuMore", 16, 16, {MoreGlyph}},
  };
  // Each size is drawn afresh from the shader, not scaled from a larger picture.
  for (int Size : {16, 24, 32, 48, 64, 128, 256})
    Items.push_back({"Program" + std::to_string(Size), Size, Size, {ProgramPicture}});
  // One tile per row of the products list, in its order.
  const std::pair<char, Rgba> Products[] = {
      {'Q', Colour(65, 205, 82)}, {'M', Colour(120, 120, 130)}, {'S', Colour(30, 60, 140)},
      {'J', Colour(200, 90, 30)}, {'G', Colour(66, 133, 244)},  {'C', Colour(190, 40, 40)},
      {'N', Colour(90, 90, 90)},  {'G', Colour(200, 160, 30)},  {'L', Colour(140, 60, 160)},
      {'F', Colour(180, 50, 50)}, {'D', Colour(60, 60, 60)},    {'D', Colour(200, 10, 80)},
      {'X', Colour(230, 120, 0)}, {'O', Colour(50, 90, 160)},   {'C', Colour(0, 140, 140)}};
  // File names count from 1, so Product1 is the first row. Changing the order of the table changes
  // which picture each name holds. Some letters occur twice and differ only in colour.
  for (size_t i = 0; i < std::size(Products); ++i) {
    // The shader holds its own copy of the letter and colour, since it runs only later, in the
    // writing loop.
    Items.push_back({"Product" + std::to_string(i + 1), 16, 16, {[Product = Products[i]](double X, double Y) {
                       return InitialTile(X, Y, Product.first, Product.second);
                     }}});
  }
  for (const Item& I : Items) {
    const std::string Path = Folder + I.Name + ".png";
    if (!WritePng(Path, I.Width, I.Height, I.Parts)) {
      std::fprintf(stderr, "cannot write %s\n", Path.c_str());
      return 1;
    }
  }
  return 0;
}
