// Feeds arbitrary bytes to the image decoders; the first byte picks BMP, TGA or JPEG. Built with clang's
// libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <span>

#include "render/ImageDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const std::span<const uint8_t> Body(Data + 1, Size - 1);
  TDecoded Decoded;
  switch (Data[0] % 3) {
    case 0:
      Decoded = DecodeBmp(Body);
      break;
    case 1:
      Decoded = DecodeTga(Body);
      break;
    default:
      Decoded = DecodeJpeg(Body);
      break;
  }
  // Whatever was accepted must hold exactly the pixels it announces.
  const TImage& I = Decoded.Image;
  if (Decoded.Error == EDecodeError::None &&
      I.Pixels.size() != size_t(I.Width) * I.Height * size_t(I.Channels))
    __builtin_trap();
  return 0;
}
