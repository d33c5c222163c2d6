// Decoders of BMP, TGA and JPEG data into one pixel layout: rows tightly packed, the picture's bottom row
// first, bytes R, G, B (and A for four-byte pixels). They never read or write outside their buffers,
// whatever the data claims. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct TImage {
  uint16_t Width = 0, Height = 0;
  int Channels = 0;  // 3 (RGB) or 4 (RGBA)
  std::vector<uint8_t> Pixels;
};

enum class EDecodeError {
  None,
  ShortData,    // the data ends before the header or the pixels it announces
  Unsupported,  // BMP: compressed, paletted, top-down or not 24-bit; too large a picture
  TgaType,      // TGA image type other than 2 or 10
  TgaColorMap,  // TGA with a colour map
  TgaDepth,     // TGA depth other than 24 or 32 bits
  BadJpeg,      // the JPEG library refused the data
};

struct TDecoded {
  TImage Image;
  EDecodeError Error = EDecodeError::None;
};

// Uncompressed bottom-up 24-bit BMP without a colour table; rows may carry their 4-byte padding.
TDecoded DecodeBmp(std::span<const uint8_t> Data);
// Uncompressed (type 2) or run-length encoded (type 10) true-colour TGA, 24 or 32 bits, rows in file order.
TDecoded DecodeTga(std::span<const uint8_t> Data);
// Baseline or progressive JPEG at full size, as RGBA with alpha 255, bottom row first.
TDecoded DecodeJpeg(std::span<const uint8_t> Data);

// The largest picture the decoders accept, in pixels: more cannot be a texture and would only cost memory.
inline constexpr uint64_t MaxImagePixels = 64ull * 1024 * 1024;
