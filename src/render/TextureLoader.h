// Images from the program's resources or from files, made into mipmapped OpenGL textures.
// Window thread, with the rendering context current. A failure shows its message box and returns false,
// leaving Texture as it was.
#pragma once

#include <cstdint>
#include <string>

#include "render/OpenGL.h"

// Picks the reader by the last four characters of FileName, upper-cased: ".BMP", ".JPG" or ".TGA".
// Any other name returns false and shows nothing. With UseResource the image is the built-in resource
// named by FileName up to its first ".".
bool LoadTextureFile(const std::string& FileName, uint32_t& Texture, bool UseResource);

bool BmpToTexture(const std::string& FileName, uint32_t& Texture, bool UseResource);
bool JpegToTexture(const std::string& FileName, uint32_t& Texture, bool UseResource);
bool TgaToTexture(const std::string& FileName, uint32_t& Texture, bool UseResource);
// As JpegToTexture, but the texture repeats and uses its mipmaps when minified (the floor).
bool JpegToTiledTexture(const std::string& FileName, uint32_t& Texture, bool UseResource);

// A new texture with a full mipmap chain from tightly packed rows, bottom row first. Format GL_RGB or
// GL_RGBA. The caller keeps the pixels.
uint32_t NewGlTexture(uint16_t Width, uint16_t Height, GLenum Format, const uint8_t* Pixels);
uint32_t NewTiledGlTexture(uint16_t Width, uint16_t Height, GLenum Format, const uint8_t* Pixels);
