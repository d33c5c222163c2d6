// Short texts drawn into the picture with bitmap glyphs: one display list per Windows-1252 code.
// Window thread, with the rendering context current.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/GlyphRasterizer.h"

// The first of 255 lists; code c is drawn by list FontBase + c - 32.
extern uint32_t FontBase;

// Makes the 255 lists and fills the first ones with the glyphs of the codes 32 on.
void BuildFontLists(const std::vector<TGlyphBitmap>& Glyphs);
void FreeFontLists();

// Draws UTF-8 text, converted to Windows-1252, with its first glyph's origin at the raster position in the
// current colour. The position goes through the current matrices; an empty text changes nothing.
void PrintText(int32_t X, int32_t Y, const std::string& Text);
void PrintText3D(const std::string& Text, double X, double Y, double Z);
