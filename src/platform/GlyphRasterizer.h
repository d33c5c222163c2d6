// Glyph bitmaps of a system font, for the bitmap text of the scene. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One glyph as glBitmap draws it: rows bottom to top, each padded to whole 4-byte units, leftmost pixel
// in the highest bit. The origin is the glyph's point on the baseline, counted from the bitmap's
// lower-left corner; Advance moves the raster position after the glyph.
struct TGlyphBitmap {
  int Width = 0, Height = 0;
  float OriginX = 0, OriginY = 0;
  float Advance = 0;
  std::vector<uint8_t> Bits;
};

// The glyphs of the Windows-1252 codes First .. First + Count - 1 in the named face, PixelHeight pixels
// high, with the given weight (400 regular, 500 medium, 700 bold). Unassigned codes give empty glyphs.
std::vector<TGlyphBitmap> RasterizeGlyphs(const std::string& FaceName, int PixelHeight, int Weight, int First,
                                          int Count);
