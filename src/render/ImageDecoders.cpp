#include "render/ImageDecoders.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>  // needs size_t and FILE declared first

namespace {

uint16_t Le16(std::span<const uint8_t> D, size_t At) {
  return uint16_t(D[At] | (D[At + 1] << 8));
}
uint32_t Le32(std::span<const uint8_t> D, size_t At) {
  return uint32_t(D[At]) | uint32_t(D[At + 1]) << 8 | uint32_t(D[At + 2]) << 16 | uint32_t(D[At + 3]) << 24;
}

TDecoded Failed(EDecodeError Error) {
  return TDecoded{{}, Error};
}

bool TooLarge(uint64_t Width, uint64_t Height) {
  return Width == 0 || Height == 0 || Width > 65535 || Height > 65535 || Width * Height > MaxImagePixels;
}

// Copies one pixel of Bpp bytes from B, G, R(, A) order to R, G, B(, A).
void CopySwapped(uint8_t* To, const uint8_t* From, size_t Bpp) {
  std::memcpy(To, From, Bpp);
  To[0] = From[2];
  To[2] = From[0];
}

}  // namespace

TDecoded DecodeBmp(std::span<const uint8_t> Data) {
  // The information header states its size: 40 bytes, or 108 and 124 with colour-space fields that other
  // programs write by default. The pixels follow it.
  constexpr size_t FileHeader = 14, MinInfoHeader = 40;
  if (Data.size() < FileHeader + MinInfoHeader) return Failed(EDecodeError::ShortData);
  const uint32_t InfoHeader = Le32(Data, 14);
  if (InfoHeader != 40 && InfoHeader != 108 && InfoHeader != 124) return Failed(EDecodeError::Unsupported);
  const size_t Headers = FileHeader + InfoHeader;
  if (Data.size() < Headers) return Failed(EDecodeError::ShortData);
  const int32_t Width = int32_t(Le32(Data, 18));
  const int32_t Height = int32_t(Le32(Data, 22));
  const uint16_t BitCount = Le16(Data, 28);
  const uint32_t Compression = Le32(Data, 30);
  const uint32_t ColorsUsed = Le32(Data, 46);
  if (Width <= 0 || Height <= 0 || BitCount != 24 || Compression != 0 || ColorsUsed != 0 ||
      TooLarge(uint64_t(Width), uint64_t(Height)))
    return Failed(EDecodeError::Unsupported);

  // Rows are stored padded to whole 4-byte units, bottom row first, pixels in B, G, R order.
  const size_t RowBytes = size_t(Width) * 3;
  const size_t Stride = (RowBytes + 3) & ~size_t(3);
  if (Data.size() - Headers < Stride * size_t(Height)) return Failed(EDecodeError::ShortData);

  TDecoded Out;
  Out.Image.Width = uint16_t(Width);
  Out.Image.Height = uint16_t(Height);
  Out.Image.Channels = 3;
  Out.Image.Pixels.resize(RowBytes * size_t(Height));
  for (size_t Row = 0; Row < size_t(Height); ++Row) {
    const uint8_t* From = Data.data() + Headers + Row * Stride;
    uint8_t* To = Out.Image.Pixels.data() + Row * RowBytes;
    for (size_t X = 0; X < size_t(Width); ++X) CopySwapped(To + X * 3, From + X * 3, 3);
  }
  return Out;
}

TDecoded DecodeTga(std::span<const uint8_t> Data) {
  constexpr size_t Header = 18;
  if (Data.size() < Header) return Failed(EDecodeError::ShortData);
  const uint8_t ColorMapType = Data[1], ImageType = Data[2], Depth = Data[16];
  const uint16_t Width = Le16(Data, 12), Height = Le16(Data, 14);
  if (ImageType != 2 && ImageType != 10) return Failed(EDecodeError::TgaType);
  if (ColorMapType != 0) return Failed(EDecodeError::TgaColorMap);
  if (Depth != 24 && Depth != 32) return Failed(EDecodeError::TgaDepth);
  if (TooLarge(Width, Height)) return Failed(EDecodeError::Unsupported);

  const size_t Bpp = Depth / 8;
  const size_t PixelCount = size_t(Width) * Height;
  const std::span<const uint8_t> Body = Data.subspan(Header);
  // Even all-run data needs one header byte and one pixel for every 128 pixels: refuse before allocating.
  if (Body.size() < (PixelCount + 127) / 128 * (1 + Bpp)) return Failed(EDecodeError::ShortData);

  TDecoded Out;
  Out.Image.Width = Width;
  Out.Image.Height = Height;
  Out.Image.Channels = int(Bpp);
  if (ImageType == 2) {
    if (Body.size() < PixelCount * Bpp) return Failed(EDecodeError::ShortData);
    Out.Image.Pixels.resize(PixelCount * Bpp);
    for (size_t I = 0; I < PixelCount; ++I)
      CopySwapped(Out.Image.Pixels.data() + I * Bpp, Body.data() + I * Bpp, Bpp);
    return Out;
  }

  // Run-length packets: a header byte below 128 is followed by that many plus one raw pixels; from 128 on,
  // by one pixel repeated (header - 127) times. Packets never write past the last pixel.
  Out.Image.Pixels.resize(PixelCount * Bpp);
  uint8_t* To = Out.Image.Pixels.data();
  size_t Written = 0, At = 0;
  while (Written < PixelCount) {
    if (At >= Body.size()) return Failed(EDecodeError::ShortData);
    const uint8_t H = Body[At++];
    const bool Run = H >= 128;
    const size_t Count = std::min<size_t>(Run ? H - 127 : H + 1, PixelCount - Written);
    const size_t Needed = Run ? Bpp : Count * Bpp;
    if (Body.size() - At < Needed) return Failed(EDecodeError::ShortData);
    for (size_t I = 0; I < Count; ++I, ++Written)
      CopySwapped(To + Written * Bpp, Body.data() + At + (Run ? 0 : I * Bpp), Bpp);
    At += Needed;
  }
  return Out;
}

namespace {
// libjpeg ends the process on an error unless told otherwise: jump back to the decoder instead.
struct JpegErrorManager {
  jpeg_error_mgr Base;
  std::jmp_buf Escape;
};

[[noreturn]] void JpegErrorExit(j_common_ptr Info) {
  std::longjmp(reinterpret_cast<JpegErrorManager*>(Info->err)->Escape, 1);
}

void JpegQuiet(j_common_ptr) {}  // warnings about recoverable damage are not printed

// Separate from DecodeJpeg, and with its row in the library's own pool, so that a longjmp out of it
// skips no destructor.
bool RunJpegDecoder(jpeg_decompress_struct& Info, std::span<const uint8_t> Data, TImage& Image) {
  jpeg_mem_src(&Info, Data.data(), static_cast<unsigned long>(Data.size()));
  if (jpeg_read_header(&Info, TRUE) != JPEG_HEADER_OK) return false;
  Info.out_color_space = JCS_RGB;
  Info.scale_num = Info.scale_denom = 1;
  if (TooLarge(Info.image_width, Info.image_height)) return false;
  jpeg_start_decompress(&Info);
  if (Info.output_components != 3) return false;
  const size_t Width = Info.output_width, Height = Info.output_height;
  Image.Width = uint16_t(Width);
  Image.Height = uint16_t(Height);
  Image.Channels = 4;
  Image.Pixels.assign(Width * Height * 4, 255);
  JSAMPARRAY Rows =
      (*Info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&Info), JPOOL_IMAGE, JDIMENSION(Width * 3), 1);
  while (Info.output_scanline < Height) {
    const size_t FromTop = Info.output_scanline;
    if (jpeg_read_scanlines(&Info, Rows, 1) != 1) return false;
    uint8_t* To = Image.Pixels.data() + (Height - 1 - FromTop) * Width * 4;  // bottom row first
    for (size_t X = 0; X < Width; ++X) std::memcpy(To + X * 4, Rows[0] + X * 3, 3);
  }
  jpeg_finish_decompress(&Info);
  return true;
}
}  // namespace

TDecoded DecodeJpeg(std::span<const uint8_t> Data) {
  if (Data.empty()) return Failed(EDecodeError::BadJpeg);
  jpeg_decompress_struct Info{};
  JpegErrorManager Errors{};
  Info.err = jpeg_std_error(&Errors.Base);
  Errors.Base.error_exit = JpegErrorExit;
  Errors.Base.output_message = JpegQuiet;
  TDecoded Out;
  volatile bool Ok = false;
  if (setjmp(Errors.Escape) == 0) {
    jpeg_create_decompress(&Info);
    Ok = RunJpegDecoder(Info, Data, Out.Image);
  }
  jpeg_destroy_decompress(&Info);
  if (!Ok) return Failed(EDecodeError::BadJpeg);
  return Out;
}
