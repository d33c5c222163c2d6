#include "render/BitmapFont.h"

#include "platform/Cp1252.h"
#include "render/OpenGL.h"

uint32_t FontBase = 0;

namespace {
constexpr int ListCount = 255;
constexpr int GlyphCount = 222;  // codes 32 .. 253; the lists after them stay empty

void CallGlyphLists(const std::string& Text) {
  std::string Bytes = ToCp1252(Text);
  // Codes below 32 have no glyph: their names would fall on lists made before the font.
  std::erase_if(Bytes, [](char C) { return static_cast<unsigned char>(C) < 32; });
  glPushAttrib(GL_LIST_BIT);
  glListBase(FontBase - 32);  // wraps modulo 2^32 as the list names do
  glCallLists(GLsizei(Bytes.size()), GL_UNSIGNED_BYTE, Bytes.data());
  glPopAttrib();
}
}  // namespace

void BuildFontLists(const std::vector<TGlyphBitmap>& Glyphs) {
  FontBase = glGenLists(ListCount);
  // Glyph rows are padded to 4 bytes, the unpack alignment of the fixed state.
  for (int I = 0; I < GlyphCount && I < int(Glyphs.size()); ++I) {
    const TGlyphBitmap& G = Glyphs[size_t(I)];
    glNewList(FontBase + GLuint(I), GL_COMPILE);
    glBitmap(G.Width, G.Height, G.OriginX, G.OriginY, G.Advance, 0, G.Bits.empty() ? nullptr : G.Bits.data());
    glEndList();
  }
}

void FreeFontLists() {
  if (FontBase != 0) glDeleteLists(FontBase, ListCount);
  FontBase = 0;
}

void PrintText(int32_t X, int32_t Y, const std::string& Text) {
  if (Text.empty()) return;
  glRasterPos2i(X, Y);
  CallGlyphLists(Text);
}

void PrintText3D(const std::string& Text, double X, double Y, double Z) {
  if (Text.empty()) return;
  glRasterPos3d(X, Y, Z);
  CallGlyphLists(Text);
}
