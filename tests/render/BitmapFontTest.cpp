// The bitmap font drawn into an offscreen buffer: which codes draw a glyph, and which draw nothing and
// leave the raster position where it was.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "app/TOpenGLPanel.h"
#include "platform/GlyphRasterizer.h"
#include "render/BitmapFont.h"
#include "render/OpenGL.h"
#include "tests/render/OffscreenBuffer.h"

namespace {

constexpr int BufferWidth = 200, BufferHeight = 40;
constexpr int TextX = 10, TextY = 15;
constexpr int NeighbourLists = 40;  // lists made just before and just after the font's

// A compatibility context on an offscreen buffer, with the font of the drawing panel built between two
// blocks of lists that each draw a block and move the raster position: a text that calls any list but
// the font's own shows it. The pictures are kept in the build tree.
class BitmapFont : public testing::Test {
 protected:
  void SetUp() override {
    Offscreen.Open(BufferWidth, BufferHeight, false);
    if (HasFatalFailure()) return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    Before = MakeNeighbours();
    const QFont Font = TOpenGLPanel::TextFont();
    // Every code up to 255 is offered, so that only the font itself leaves 254 and 255 without a glyph.
    BuildFontLists(RasterizeGlyphs(Font.family().toStdString(), Font.pixelSize(), 500, 32, 224));
    After = MakeNeighbours();
    ASSERT_EQ(FontBase, Before + NeighbourLists) << "the font's lists follow the first neighbours";
    ASSERT_EQ(After, FontBase + 255) << "the second neighbours follow the font's lists";

    glViewport(0, 0, BufferWidth, BufferHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, BufferWidth, 0, BufferHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
  }
  void TearDown() override {
    FreeFontLists();
    glDeleteLists(Before, NeighbourLists);
    glDeleteLists(After, NeighbourLists);
    Offscreen.Close();
  }

  struct TPrinted {
    std::vector<bool> Lit;  // the buffer's pixels, lit or not
    int Count = 0;
    float EndX = 0, EndY = 0;
  };
  // Text printed at the start point over black: what it lit, and where it left the raster position.
  static TPrinted Print(const std::string& Text) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glRasterPos2i(TextX, TextY);  // also for the empty text, which sets nothing
    PrintText(TextX, TextY, Text);
    glFinish();
    TPrinted Printed;
    GLfloat Position[4] = {};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, Position);
    Printed.EndX = Position[0];
    Printed.EndY = Position[1];
    std::vector<uint8_t> Rgba(size_t(BufferWidth) * BufferHeight * 4);
    glReadPixels(0, 0, BufferWidth, BufferHeight, GL_RGBA, GL_UNSIGNED_BYTE, Rgba.data());
    for (size_t I = 0; I < Rgba.size(); I += 4) {
      Printed.Lit.push_back(Rgba[I] > 128);
      Printed.Count += Printed.Lit.back();
    }
    return Printed;
  }

  static GLuint MakeNeighbours() {
    static const std::vector<uint8_t> Block(8 * 4, 0xFF);  // 8 x 8, rows padded to 4 bytes
    const GLuint First = glGenLists(NeighbourLists);
    for (int I = 0; I < NeighbourLists; ++I) {
      glNewList(First + GLuint(I), GL_COMPILE);
      glBitmap(8, 8, 0, 0, 10, 0, Block.data());
      glEndList();
    }
    return First;
  }

  TOffscreenBuffer Offscreen;
  GLuint Before = 0, After = 0;
};

TEST_F(BitmapFont, WhichCodesDrawAGlyph) {
  struct FontCase {
    const char* Name;
    std::string Text;     // UTF-8
    std::string Visible;  // the text of the glyphs it must draw, as drawn on their own
  };
  const FontCase kCases[] = {
      {"degree sign (176)", "°", "°"},
      {"micro sign (181)", "µ", "µ"},
      {"254 draws nothing", "þ", ""},
      {"255 draws nothing", "ÿ", ""},
      {"code 0", std::string(1, '\0'), ""},
      {"codes 1, 9, 10, 13 and 31", "\x01\t\n\r\x1F", ""},
      {"254, 255 and codes below 32 between glyphs", "A\x1F\u00FE7\t\u00FF°", "A7°"},
  };
  const TPrinted Unknown = Print("?");  // what a character the code page lacks draws
  for (const FontCase& Case : kCases) {
    const TPrinted Printed = Print(Case.Text);
    Offscreen.Frame().toImage().save(QString(TEST_OUTPUT_DIR "/bitmap-font-%1.png").arg(&Case - kCases));
    const TPrinted Expected = Print(Case.Visible);
    EXPECT_TRUE(Printed.Lit == Expected.Lit)
        << Case.Name << ": lit " << Printed.Count << ", not " << Expected.Count;
    EXPECT_EQ(Printed.EndX, Expected.EndX) << Case.Name;
    EXPECT_EQ(Printed.EndY, float(TextY)) << Case.Name;
    if (Case.Visible.empty()) {
      EXPECT_EQ(Printed.Count, 0) << Case.Name;
      EXPECT_EQ(Printed.EndX, float(TextX)) << Case.Name << ": the raster position moved";
    } else {
      EXPECT_GT(Printed.Count, 0) << Case.Name;
      EXPECT_GT(Printed.EndX, float(TextX)) << Case.Name;
      EXPECT_FALSE(Printed.Lit == Unknown.Lit) << Case.Name << ": drawn as a character the font lacks";
    }
  }
}

}  // namespace
