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
  const uintmax_t Size = std::filesystem::file_size(FileName, Error);
  if (Error || Size > MaxFileBytes) return std::nullopt;
  std::ifstream In(FileName, std::ios::binary);
  if (!In) return std::nullopt;
  std::vector<uint8_t> Bytes(Size);
  if (!In.read(reinterpret_cast<char*>(Bytes.data()), std::streamsize(Size))) return std::nullopt;
  return Bytes;
}

std::span<const uint8_t> ResourceBytes(const TResource& R) {
  return {R.Bytes.data(), R.Bytes.size()};
}

// The built-in image a file name stands for; when there is none, the reader's message and null.
const TResource* FindImageResource(const char* Type, const std::string& FileName,
                                   const char* NotFoundCaption) {
  const TResource* R = FindResource(Type, ResourceNameOf(FileName));
  if (!R) Message("File not found in resource - " + FileName, NotFoundCaption);
  return R;
}

// Makes the texture of a decoded image; true when it was made.
bool MakeTexture(const TImage& Image, uint32_t& Texture, bool Tiled) {
  const GLenum Format = Image.Channels == 4 ? GL_RGBA : GL_RGB;
  Texture = Tiled ? NewTiledGlTexture(Image.Width, Image.Height, Format, Image.Pixels.data())
                  : NewGlTexture(Image.Width, Image.Height, Format, Image.Pixels.data());
  return true;
}

bool JpegTexture(const std::string& FileName, uint32_t& Texture, bool UseResource, bool Tiled) {
  TDecoded Decoded;
  if (UseResource) {
    const TResource* R = FindImageResource("JPEG", FileName, "JPG Texture");
    if (!R) return false;
    Decoded = DecodeJpeg(ResourceBytes(*R));
    if (Decoded.Error != EDecodeError::None) {
      Message("Couldn't load JPG Resource - " + Quoted(FileName), BmpUnit);
      return false;
    }
  } else {
    const auto Bytes = ReadFile(FileName);
    if (Bytes) Decoded = DecodeJpeg(*Bytes);
    if (!Bytes || Decoded.Error != EDecodeError::None) {
      Message("Couldn't load JPG - " + Quoted(FileName), BmpUnit);
      return false;
    }
  }
  return MakeTexture(Decoded.Image, Texture, Tiled);
}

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

uint32_t BuildTexture(uint16_t Width, uint16_t Height, GLenum Format, const uint8_t* Pixels, bool Tiled) {
  GLuint Name = 0;
  glGenTextures(1, &Name);
  glBindTexture(GL_TEXTURE_2D, Name);
  SetUpTexture(Tiled ? GL_DECAL : GL_MODULATE, Tiled ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR, Tiled);
  // Rows are tightly packed whatever their length; the program's unpack alignment of 4 comes back after.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (Format == GL_RGBA)
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Pixels);
  else
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Pixels);
  glPopClientAttrib();
  return Name;
}

}  // namespace

uint32_t NewGlTexture(uint16_t Width, uint16_t Height, GLenum Format, const uint8_t* Pixels) {
  return BuildTexture(Width, Height, Format, Pixels, false);
}

uint32_t NewTiledGlTexture(uint16_t Width, uint16_t Height, GLenum Format, const uint8_t* Pixels) {
  return BuildTexture(Width, Height, Format, Pixels, true);
}

bool LoadTextureFile(const std::string& FileName, uint32_t& Texture, bool UseResource) {
  if (FileName.size() < 4) return false;
  std::string Ext = FileName.substr(FileName.size() - 4);
  std::transform(Ext.begin(), Ext.end(), Ext.begin(), [](unsigned char C) { return char(std::toupper(C)); });
  if (Ext == ".BMP") return BmpToTexture(FileName, Texture, UseResource);
  if (Ext == ".JPG") return JpegToTexture(FileName, Texture, UseResource);
  if (Ext == ".TGA") return TgaToTexture(FileName, Texture, UseResource);
  return false;
}

bool JpegToTexture(const std::string& FileName, uint32_t& Texture, bool UseResource) {
  return JpegTexture(FileName, Texture, UseResource, false);
}

bool JpegToTiledTexture(const std::string& FileName, uint32_t& Texture, bool UseResource) {
  return JpegTexture(FileName, Texture, UseResource, true);
}

bool BmpToTexture(const std::string& FileName, uint32_t& Texture, bool UseResource) {
  TDecoded Decoded;
  if (UseResource) {
    const TResource* R = FindImageResource("BMP", FileName, "BMP Texture");
    if (!R) return false;
    Decoded = DecodeBmp(ResourceBytes(*R));
    if (Decoded.Error != EDecodeError::None) {
      Message("Unable to read from resource - " + FileName, BmpUnit);
      return false;
    }
  } else {
    const auto Bytes = ReadFile(FileName);
    if (!Bytes) {
      Message("Error opening " + FileName, BmpUnit);
      return false;
    }
    Decoded = DecodeBmp(*Bytes);
    if (Decoded.Error == EDecodeError::Unsupported) {
      Message("Unsupported bitmap format - " + FileName + ". Only uncompressed 24-bit bitmaps are read.",
              BmpUnit);
      return false;
    }
    if (Decoded.Error != EDecodeError::None) {
      Message("Error reading bitmap data", BmpUnit);
      return false;
    }
  }
  return MakeTexture(Decoded.Image, Texture, false);
}

bool TgaToTexture(const std::string& FileName, uint32_t& Texture, bool UseResource) {
  TDecoded Decoded;
  if (UseResource) {
    const TResource* R = FindImageResource("TGA", FileName, "TGA Texture");
    if (!R) return false;
    Decoded = DecodeTga(ResourceBytes(*R));
  } else {
    std::error_code Error;
    if (!std::filesystem::exists(FileName, Error)) {
      Message("File not found  - " + FileName, "TGA Texture");
      return false;
    }
    const auto Bytes = ReadFile(FileName);
    if (Bytes)
      Decoded = DecodeTga(*Bytes);
    else
      Decoded.Error = EDecodeError::ShortData;
  }
  switch (Decoded.Error) {
    case EDecodeError::None:
      return MakeTexture(Decoded.Image, Texture, false);
    case EDecodeError::TgaType:
      Message("Couldn't load " + Quoted(FileName) + ". Only 24 and 32bit TGA supported.", TgaFileError);
      return false;
    case EDecodeError::TgaColorMap:
      Message("Couldn't load " + Quoted(FileName) + ". Colormapped TGA files not supported.", TgaFileError);
      return false;
    case EDecodeError::TgaDepth:
      Message("Couldn't load " + Quoted(FileName) + ". Only 24 and 32 bit TGA files supported.",
              TgaFileError);
      return false;
    default:
      if (UseResource)
        Message("Unable to read from resource - " + FileName, BmpUnit);
      else
        Message("Couldn't read file " + Quoted(FileName) + ".", TgaFileError);
      return false;
  }
}
