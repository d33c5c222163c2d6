/*
 * Turns a BMP, JPEG or TGA image into an OpenGL texture. The public loaders differ in the format
 * record and the tiling flag they pass to LoadTexture, which takes the bytes from a resource or a
 * file, decodes them with the record's decoder and uploads the pixels as a mipmap chain. When
 * reading or decoding fails, the record's explainer picks the message and caption. The caller's
 * texture name is written only after decoding has succeeded. Callers with pixels of their own
 * enter at NewGlTexture or NewTiledGlTexture, which share the upload.
 */
#include "render/TextureLoader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/ResourceStore.h"
#include "render/ImageDecoders.h"

namespace {

constexpr char BmpUnit[] = "BMP Unit";
constexpr char TgaFileError[] = "TGA File Error";
// Compared with the size before the buffer is allocated, so a huge file fails as unreadable
// instead of using up memory.
constexpr uintmax_t MaxFileBytes = 512ull * 1024 * 1024;

std::string Quoted(const std::string& FileName) {
  return "\"" + FileName + "\"";
}

void Message(const std::string& Text, const char* Caption) {
  ShowMessageBox(Text, Caption, EBoxIcon::None);
}

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadFile(const std::string& FileName) {
  std::error_code Error;
  // With an error_code a missing file is reported through Error rather than thrown.
  const uintmax_t Size = std::filesystem::file_size(FileName, Error);
  if (Error || Size > MaxFileBytes) return std::nullopt;
  std::ifstream In(FileName, std::ios::binary);
  if (!In) return std::nullopt;
  std::vector<uint8_t> Bytes(Size);
  // A file that shrank since it was measured gives a short read, which counts as a failure. An
  // empty file passes as an empty vector and is left to the decoder.
  if (!In.read(reinterpret_cast<char*>(Bytes.data()), std::streamsize(Size))) return std::nullopt;
  return Bytes;
}

// Makes the texture of a decoded image.
void MakeTexture(const TImage& Image, uint32_t& Texture, bool Tiled) {
  const GLenum Format = Image.Channels == 4 ? GL_RGBA : GL_RGB;
  // A name already in Texture is overwritten, not deleted, so a caller that reloads has to free
  // the old one itself.
  Texture = Tiled ? NewTiledGlTexture(Image.Width, Image.Height, Format, Image.Pixels.data())
                  : NewGlTexture(Image.Width, Image.Height, Format, Image.Pixels.data());
}

// The filters and wrap modes go to the texture bound at the moment, so this must follow
// glBindTexture. The environment mode belongs to the texture unit instead and stays in force for
// later drawing.
void SetUpTexture(GLint EnvMode, GLint MinFilter, bool Repeat) {
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, EnvMode);
  if (Repeat) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_REPEAT);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter);
}

// The new texture is still bound on return. gluBuild2DMipmaps rescales sides that are not powers
// of two, so the decoded size needs no check here.
uint32_t BuildTexture(uint16_t Width, uint16_t Height, GLenum Format, const uint8_t* Pixels, bool Tiled) {
  GLuint Name = 0;
  glGenTextures(1, &Name);
  glBindTexture(GL_TEXTURE_2D, Name);
  // Only a tiled texture is minified through its mipmaps; the other samples the base level, though
  // both get the chain.
  SetUpTexture(Tiled ? GL_DECAL : GL_MODULATE, Tiled ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR, Tiled);
  // Rows are tightly packed whatever their length; the program's unpack alignment of 4 comes back after.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  // With an alignment of 4, an RGB row of 5 pixels, 15 bytes, would be taken as 16, shifting each
  // later row one byte further.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (Format == GL_RGBA)
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Pixels);
  else
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Pixels);
  glPopClientAttrib();
  return Name;
}

// Why an image could not be had: the file is missing or unreadable, or its bytes (the file's or the
// resource's) did not decode.
struct TFailure {
  enum EKind { MissingFile, UnreadableFile, BadData } Kind;
  // None unless Kind is BadData.
  EDecodeError Error;
  // Set only together with BadData: LoadTexture reports a resource it cannot find itself, without
  // an explainer.
  bool FromResource;
};
struct TMessage {
  std::string Text;
  const char* Caption;
};

// What each image format is read with, and what each failure tells the user.
struct TImageFormat {
  const char* ResourceType;
  const char* NotFoundCaption;  // the built-in image is missing
  TDecoded (*Decode)(std::span<const uint8_t>);
  TMessage (*Explain)(const TFailure&, const std::string& FileName);
};

// Kind and Error are not consulted, so a missing file and a damaged one read alike.
TMessage ExplainJpeg(const TFailure& F, const std::string& FileName) {
  return {(F.FromResource ? "Couldn't load JPG Resource - " : "Couldn't load JPG - ") + Quoted(FileName),
          BmpUnit};
}

// The source is tested first, so a built-in bitmap of an unsupported kind still gets the general
// resource message.
TMessage ExplainBmp(const TFailure& F, const std::string& FileName) {
  if (F.FromResource) return {"Unable to read from resource - " + FileName, BmpUnit};
  if (F.Kind != TFailure::BadData) return {"Error opening " + FileName, BmpUnit};
  if (F.Error == EDecodeError::Unsupported)
    return {"Unsupported bitmap format - " + FileName + ". Only uncompressed 24-bit bitmaps are read.",
            BmpUnit};
  return {"Error reading bitmap data", BmpUnit};
}

// The three TGA errors are tested before the source, so a built-in image names its reason too.
// Other decoding errors, such as ShortData, fall through to the last two messages, chosen by
// source.
TMessage ExplainTga(const TFailure& F, const std::string& FileName) {
  if (F.Kind == TFailure::MissingFile) return {"File not found  - " + FileName, "TGA Texture"};
  if (F.Kind == TFailure::BadData) {
    if (F.Error == EDecodeError::TgaType)
      return {"Couldn't load " + Quoted(FileName) + ". Only 24 and 32bit TGA supported.", TgaFileError};
    if (F.Error == EDecodeError::TgaColorMap)
      return {"Couldn't load " + Quoted(FileName) + ". Colormapped TGA files not supported.", TgaFileError};
    if (F.Error == EDecodeError::TgaDepth)
      return {"Couldn't load " + Quoted(FileName) + ". Only 24 and 32 bit TGA files supported.",
              TgaFileError};
  }
  if (F.FromResource) return {"Unable to read from resource - " + FileName, BmpUnit};
  return {"Couldn't read file " + Quoted(FileName) + ".", TgaFileError};
}

constexpr TImageFormat Jpeg{"JPEG", "JPG Texture", DecodeJpeg, ExplainJpeg};
constexpr TImageFormat Bmp{"BMP", "BMP Texture", DecodeBmp, ExplainBmp};
constexpr TImageFormat Tga{"TGA", "TGA Texture", DecodeTga, ExplainTga};

// The one way an image becomes a texture: its bytes from the resource or the file, decoded, made.
bool LoadTexture(const TImageFormat& Format, const std::string& FileName, uint32_t& Texture, bool UseResource,
                 bool Tiled) {
  const auto Fail = [&](TFailure Failure) {
    const TMessage M = Format.Explain(Failure, FileName);
    Message(M.Text, M.Caption);
    return false;
  };
  // Declared at this level because Bytes points into it until decoding is done.
  std::optional<std::vector<uint8_t>> FileBytes;
  std::span<const uint8_t> Bytes;
  if (UseResource) {
    const TResource* R = FindResource(Format.ResourceType, ResourceNameOf(FileName));
    if (!R) {
      Message("File not found in resource - " + FileName, Format.NotFoundCaption);
      return false;
    }
    Bytes = {R->Bytes.data(), R->Bytes.size()};
  } else {
    FileBytes = ReadFile(FileName);
    if (!FileBytes) {
      std::error_code Error;
      // Asked only after the read failed, to choose between the two kinds: a file over the size
      // limit exists and is unreadable. If the query itself fails, the file counts as missing.
      const bool Exists = std::filesystem::exists(FileName, Error);
      return Fail({Exists ? TFailure::UnreadableFile : TFailure::MissingFile, EDecodeError::None, false});
    }
    Bytes = *FileBytes;
  }
  const TDecoded Decoded = Format.Decode(Bytes);
  if (Decoded.Error != EDecodeError::None) return Fail({TFailure::BadData, Decoded.Error, UseResource});
  MakeTexture(Decoded.Image, Texture, Tiled);
  return true;
}

}  // namespace

uint32_t NewGlTexture(uint16_t Width, uint16_t Height, GLenum Format, const uint8_t* Pixels) {
  return BuildTexture(Width, Height, Format, Pixels, false);
}

uint32_t NewTiledGlTexture(uint16_t Width, uint16_t Height, GLenum Format, const uint8_t* Pixels) {
  return BuildTexture(Width, Height, Format, Pixels, true);
}

bool LoadTextureFile(const std::string& FileName, uint32_t& Texture, bool UseResource) {
  // A shorter name would make the subtraction below wrap round and substr throw.
  if (FileName.size() < 4) return false;
  // The dot is one of the four characters, so "a.jpeg" yields "JPEG", which matches no reader.
  std::string Ext = FileName.substr(FileName.size() - 4);
  // Taking unsigned char matters: toupper is undefined for negative values other than EOF.
  std::transform(Ext.begin(), Ext.end(), Ext.begin(), [](unsigned char C) { return char(std::toupper(C)); });
  if (Ext == ".BMP") return BmpToTexture(FileName, Texture, UseResource);
  if (Ext == ".JPG") return JpegToTexture(FileName, Texture, UseResource);
  if (Ext == ".TGA") return TgaToTexture(FileName, Texture, UseResource);
  return false;
}

bool JpegToTexture(const std::string& FileName, uint32_t& Texture, bool UseResource) {
  return LoadTexture(Jpeg, FileName, Texture, UseResource, false);
}

bool JpegToTiledTexture(const std::string& FileName, uint32_t& Texture, bool UseResource) {
  return LoadTexture(Jpeg, FileName, Texture, UseResource, true);
}

bool BmpToTexture(const std::string& FileName, uint32_t& Texture, bool UseResource) {
  return LoadTexture(Bmp, FileName, Texture, UseResource, false);
}

bool TgaToTexture(const std::string& FileName, uint32_t& Texture, bool UseResource) {
  return LoadTexture(Tga, FileName, Texture, UseResource, false);
}
