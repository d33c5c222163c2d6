// Prints one line per decoded frame of a video: its number (from 0) and a 64-bit FNV-1a digest of its
// pixels, so that two recordings can be compared picture by picture whatever bytes the encoder chose.
// Usage: virelune_frame_digests VIDEO   (status 1 when the file holds no video frames)
#include <cinttypes>
#include <cstdio>

#include "tests/platform/VideoReader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: virelune_frame_digests VIDEO\n");
    return 2;
  }
  const TVideoInfo Info = ReadVideo(argv[1], [](int Index, const std::vector<uint8_t>& Rgb) {
    uint64_t Digest = 14695981039346656037ull;
    for (const uint8_t Byte : Rgb) Digest = (Digest ^ Byte) * 1099511628211ull;
    std::printf("%d %016" PRIx64 "\n", Index, Digest);
  });
  return Info.Frames > 0 ? 0 : 1;
}
