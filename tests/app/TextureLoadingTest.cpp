// Texture loading with the real context: dispatch by name, messages, and what OpenGL receives.
#include <QOpenGLContext>
#include <QTemporaryDir>
#include <fstream>
#include <vector>

#include "app/TOpenGLPanel.h"
#include "render/OpenGL.h"
#include "render/TextureLoader.h"
#include "tests/app/FormFixture.h"
#include "tests/app/MessageBoxRecorder.h"

namespace {

// Each test gets a current OpenGL context, an empty message list and a folder that QTemporaryDir
// deletes with its files.
class TextureLoading : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    // Comes after the base SetUp, which provides the form. Both the loader and the gl calls in the
    // tests act on the context that is current in this thread.
    Form->OpenGLPanel->MakeCurrent();
    RecordedMessageBoxes.clear();
  }
  void TearDown() override {
    // The failure test ends with a message still in the list, and it must not carry over.
    RecordedMessageBoxes.clear();
    FormFixture::TearDown();
  }
  std::string WriteFile(const std::string& Name, const std::vector<uint8_t>& Bytes) {
    const std::string Path = Dir.filePath(QString::fromStdString(Name)).toStdString();
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the path is handed to the loader.
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    return Path;
  }
  // The texture's level-0 pixels as RGBA, and its internal format.
  static std::vector<uint8_t> TexturePixels(uint32_t Texture, int Width, int Height, GLint* InternalFormat) {
    glBindTexture(GL_TEXTURE_2D, Texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, InternalFormat);
    // Width and Height must be the texture's real size: glGetTexImage writes the whole level and
    // knows nothing of the vector's length.
    std::vector<uint8_t> Pixels(size_t(Width) * size_t(Height) * 4);
    // Rows follow each other without padding, so pixel (x, y) starts at (y * Width + x) * 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, Pixels.data());
    return Pixels;
  }
  QTemporaryDir Dir;
};

std::vector<uint8_t> Tga(uint8_t Type, uint8_t ColorMap, uint16_t W, uint16_t H, uint8_t Depth,
                         std::vector<uint8_t> Pixels) {
  // The 18-byte TGA header, with sizes stored low byte first: a width of 300 becomes 44, 1. Pixels
  // are appended without a check against W and H, so a test can build a file that is too short.
  std::vector<uint8_t> Bytes = {
      0,          ColorMap,        Type,  0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(W), uint8_t(W >> 8),
      uint8_t(H), uint8_t(H >> 8), Depth, 0};
  for (uint8_t B : Pixels) Bytes.push_back(B);
  return Bytes;
}

TEST_F(TextureLoading, OtherExtensionsAreIgnoredSilently) {
  for (const char* Name : {"floor.jpeg", "floor.png", "jpg", ""}) {
    // A value the loader would not leave by chance, which shows that the caller's variable is
    // untouched when the name is refused.
    uint32_t Texture = 77;
    EXPECT_FALSE(LoadTextureFile(Name, Texture, true)) << Name;
    EXPECT_EQ(Texture, 77u) << Name;
  }
  EXPECT_TRUE(RecordedMessageBoxes.empty());
}

TEST_F(TextureLoading, BuiltInJpegIsFoundWithoutRegardToCase) {
  uint32_t Texture = 0;
  ASSERT_TRUE(LoadTextureFile("Head.Jpg", Texture, true));
  EXPECT_TRUE(glIsTexture(Texture));
  GLint Format = 0;
  const auto Pixels = TexturePixels(Texture, 256, 256, &Format);
  EXPECT_EQ(Format, GL_RGBA);
  // Red of column 128 in the first row read back; the next check takes the same column in row 255.
  // A picture loaded upside down would swap the two.
  EXPECT_GT(Pixels[128 * 4], 200) << "bottom row first: skin at t = 0";
  EXPECT_LT(Pixels[(255 * 256 + 128) * 4], 130) << "hair at t = 1";
  EXPECT_EQ(Pixels[3], 255);
  EXPECT_TRUE(RecordedMessageBoxes.empty());
}

TEST_F(TextureLoading, FailuresShowTheirMessages) {
  struct FailureCase {
    std::string FileName;
    bool UseResource;
    const char* Text;
    const char* Caption;
  };
  const std::string NoFile = Dir.filePath("absent").toStdString();
  const std::string Type1 = WriteFile("type1.tga", Tga(1, 0, 1, 1, 24, {1, 2, 3}));
  const std::string Mapped = WriteFile("mapped.tga", Tga(2, 1, 1, 1, 24, {1, 2, 3}));
  const std::string Depth16 = WriteFile("depth16.tga", Tga(2, 0, 1, 1, 16, {1, 2}));
  // Two by two pixels at 24 bits need 12 bytes, and only 3 are there.
  const std::string Short = WriteFile("short.tga", Tga(2, 0, 2, 2, 24, {1, 2, 3}));
  // Starts with the JPEG marker FF D8, so it fails in decoding and not for want of a file.
  const std::string BadJpeg = WriteFile("bad.jpg", {0xFF, 0xD8, 0, 1, 2});
  const std::string ShortBmp = WriteFile("short.bmp", std::vector<uint8_t>(20, 0));
  // Text is only a part of the message, since the whole may contain the temporary folder's path;
  // the caption is compared in full.
  const FailureCase kCases[] = {
      {"Missing.jpg", true, "File not found in resource - Missing.jpg", "JPG Texture"},
      {"Missing.bmp", true, "File not found in resource - Missing.bmp", "BMP Texture"},
      {"Missing.tga", true, "File not found in resource - Missing.tga", "TGA Texture"},
      {NoFile + ".tga", false, "File not found  - ", "TGA Texture"},
      {NoFile + ".bmp", false, "Error opening ", "BMP Unit"},
      {NoFile + ".jpg", false, "Couldn't load JPG - \"", "BMP Unit"},
      {BadJpeg, false, "Couldn't load JPG - \"", "BMP Unit"},
      {Type1, false, ". Only 24 and 32bit TGA supported.", "TGA File Error"},
      {Mapped, false, ". Colormapped TGA files not supported.", "TGA File Error"},
      {Depth16, false, ". Only 24 and 32 bit TGA files supported.", "TGA File Error"},
      {Short, false, "Couldn't read file \"", "TGA File Error"},
      {ShortBmp, false, "Error reading bitmap data", "BMP Unit"},
  };
  for (const FailureCase& C : kCases) {
    RecordedMessageBoxes.clear();
    uint32_t Texture = 0;
    EXPECT_FALSE(LoadTextureFile(C.FileName, Texture, C.UseResource)) << C.FileName;
    EXPECT_EQ(Texture, 0u);
    // Exactly one message for each failure. It is an ASSERT because the first element is read
    // next.
    ASSERT_EQ(RecordedMessageBoxes.size(), 1u) << C.FileName;
    EXPECT_NE(RecordedMessageBoxes[0].first.find(C.Text), std::string::npos) << RecordedMessageBoxes[0].first;
    EXPECT_EQ(RecordedMessageBoxes[0].second, C.Caption) << C.FileName;
  }
}

TEST_F(TextureLoading, TgaFilesBecomeRgbOrRgbaTextures) {
  uint32_t Texture = 0;
  // 32-bit B, G, R, A pixels become R, G, B, A with the same alpha.
  ASSERT_TRUE(LoadTextureFile(WriteFile("rgba.TGA", Tga(2, 0, 2, 1, 32, {1, 2, 3, 40, 5, 6, 7, 80})), Texture,
                              false));
  GLint Format = 0;
  // The first pixel 1, 2, 3, 40 comes back as 3, 2, 1, 40: blue and red change places, green and
  // alpha stay.
  EXPECT_EQ(TexturePixels(Texture, 2, 1, &Format), (std::vector<uint8_t>{3, 2, 1, 40, 7, 6, 5, 80}));
  EXPECT_EQ(Format, GL_RGBA);

  // 24-bit, odd row length (3 bytes): read whole although rows are not 4-byte multiples.
  ASSERT_TRUE(LoadTextureFile(WriteFile("rgb.tga", Tga(10, 0, 1, 3, 24, {130, 10, 20, 30})), Texture, false));
  // Type 10 is run-length coded: 130 has the top bit set, so it repeats one pixel (130 - 128) + 1
  // = 3 times. B, G, R 10, 20, 30 thus fills all three rows as 30, 20, 10, and alpha reads as 255
  // because the texture stores none.
  EXPECT_EQ(TexturePixels(Texture, 1, 3, &Format),
            (std::vector<uint8_t>{30, 20, 10, 255, 30, 20, 10, 255, 30, 20, 10, 255}));
  // OpenGL also takes the plain number 3 as an older way to ask for RGB, and may report it back in
  // that form.
  EXPECT_TRUE(Format == GL_RGB || Format == 3) << "three components, no alpha: " << Format;
  EXPECT_TRUE(RecordedMessageBoxes.empty());
}

}  // namespace
