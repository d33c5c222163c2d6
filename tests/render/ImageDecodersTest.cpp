/*
 * Runs the TGA, BMP and JPEG decoders on pictures built in memory and on built-in resources, then
 * checks the resource lookup that supplies the latter. For TGA and BMP a helper makes the header,
 * Join appends the pixel bytes, and the whole goes to the decoder. Tests look at the result's
 * error first, since the picture is only meaningful when it is None. Expected pixels are in red,
 * green, blue order, while the TGA and BMP input has blue first.
 */
#include "render/ImageDecoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "platform/ResourceStore.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the 18-byte header with its 16-bit sizes low byte first. Bytes not set here stay zero, so
// the pixel data can follow directly at offset 18.
Bytes TgaHeader(uint8_t Type, uint16_t Width, uint16_t Height, uint8_t Depth, uint8_t ColorMap = 0) {
  Bytes H(18, 0);
  H[1] = ColorMap;
  H[2] = Type;
  H[12] = uint8_t(Width);
  H[13] = uint8_t(Width >> 8);
  H[14] = uint8_t(Height);
  H[15] = uint8_t(Height >> 8);
  H[16] = Depth;
  return H;
}

// A is taken by value, so a header passed by name is left unchanged and can be used again.
Bytes Join(Bytes A, std::initializer_list<uint8_t> B) {
  A.insert(A.end(), B);
  return A;
}

// The file header and an information header of InfoSize bytes; the fields past the first 40 bytes (the
// colour space of the larger headers) are filled with 0xA5 so that reading them as pixels shows.
Bytes BmpHeaders(int32_t Width, int32_t Height, uint16_t Bits = 24, uint32_t Compression = 0,
                 uint32_t InfoSize = 40) {
  // At least 54 bytes are reserved even when InfoSize is 12 or so, because the writes below reach
  // offset 33 and the fill starts at 54 whatever size is stated.
  Bytes H(14 + std::max<uint32_t>(InfoSize, 40), 0);
  // Stores a value low byte first, independent of the byte order of the machine running the test.
  auto Put32 = [&](size_t At, uint32_t V) {
    for (int i = 0; i < 4; ++i) H[At + i] = uint8_t(V >> (8 * i));
  };
  H[0] = 'B';
  H[1] = 'M';
  // The pixel offset is the whole header length: 54 for an information header of 40 bytes, 122 for
  // 108 and 138 for 124.
  Put32(10, uint32_t(H.size()));
  Put32(14, InfoSize);
  // The casts keep the bit pattern of a negative size, which is how the top-down case gets its
  // height of -1 into the header.
  Put32(18, uint32_t(Width));
  Put32(22, uint32_t(Height));
  H[26] = 1;
  H[28] = uint8_t(Bits);
  Put32(30, Compression);
  // With the 40-byte header the range is empty and nothing is filled.
  std::fill(H.begin() + 54, H.end(), 0xA5);
  return H;
}

TEST(DecodeTga, SwapsBlueAndRedAndKeepsAlpha) {
  const TDecoded D32 = DecodeTga(Join(TgaHeader(2, 2, 1, 32), {1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_EQ(D32.Error, EDecodeError::None);
  EXPECT_EQ(D32.Image.Channels, 4);
  EXPECT_EQ(D32.Image.Pixels, (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));

  const TDecoded D24 = DecodeTga(Join(TgaHeader(2, 1, 2, 24), {10, 20, 30, 40, 50, 60}));
  ASSERT_EQ(D24.Error, EDecodeError::None);
  EXPECT_EQ(D24.Image.Channels, 3);
  EXPECT_EQ(D24.Image.Width, 1);
  EXPECT_EQ(D24.Image.Height, 2);
  EXPECT_EQ(D24.Image.Pixels, (Bytes{30, 20, 10, 60, 50, 40}));
}

TEST(DecodeTga, RunLengthPackets) {
  // A run of three (header 130), then three raw pixels (header 2).
  const TDecoded D =
      DecodeTga(Join(TgaHeader(10, 3, 2, 24), {130, 1, 2, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  // A header of 128 or more repeats one pixel header - 127 times, so 130 gives 3; a smaller one is
  // followed by header + 1 literal pixels, so 2 gives 3. Together they fill the 3 x 2 picture.
  ASSERT_EQ(D.Error, EDecodeError::None);
  EXPECT_EQ(D.Image.Pixels, (Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
}

// One input that must be refused, used for both TGA and BMP. Fixture only labels a failure
// message; no file of that name is opened, as Data holds the complete input.
struct RefusalCase {
  const char* Fixture;
  Bytes Data;
  EDecodeError Error;
};

TEST(DecodeTga, RefusesWhatItCannotRead) {
  // Where two things are wrong, the table fixes which error wins: type 1 with a colour map reports
  // the type. The run in rle-ends-early yields 129 - 127 = 2 of 4 pixels, and the raw packet in
  // the next row promises 4 pixels, or 12 bytes, but has 4 bytes. The lying size would need about
  // 17 GB, and must be refused as Unsupported rather than as short data.
  const RefusalCase kCases[] = {
      {"image-type-1.tga", Join(TgaHeader(1, 1, 1, 24), {1, 2, 3}), EDecodeError::TgaType},
      {"colormapped.tga", Join(TgaHeader(2, 1, 1, 24, 1), {1, 2, 3}), EDecodeError::TgaColorMap},
      {"type-1-colormapped.tga", Join(TgaHeader(1, 1, 1, 24, 1), {1, 2, 3}), EDecodeError::TgaType},
      {"depth-16.tga", Join(TgaHeader(2, 1, 1, 16), {1, 2}), EDecodeError::TgaDepth},
      {"depth-40.tga", Join(TgaHeader(2, 1, 1, 40), {1, 2, 3, 4, 5}), EDecodeError::TgaDepth},
      {"short-header.tga", Bytes(17, 0), EDecodeError::ShortData},
      {"truncated-pixels.tga", Join(TgaHeader(2, 2, 2, 24), {1, 2, 3, 4, 5, 6}), EDecodeError::ShortData},
      {"rle-ends-early.tga", Join(TgaHeader(10, 4, 1, 24), {129, 1, 2, 3}), EDecodeError::ShortData},
      {"rle-raw-packet-beyond-data.tga", Join(TgaHeader(10, 4, 1, 24), {3, 1, 2, 3, 4}),
       EDecodeError::ShortData},
      {"lying-size.tga", Join(TgaHeader(10, 65535, 65535, 32), {255, 1, 2, 3, 4}), EDecodeError::Unsupported},
      {"zero-width.tga", TgaHeader(2, 0, 5, 24), EDecodeError::Unsupported},
  };
  for (const RefusalCase& C : kCases) {
    const TDecoded D = DecodeTga(C.Data);
    EXPECT_EQ(D.Error, C.Error) << C.Fixture;
    // A refusal must not hand out a partly decoded picture, even when some pixels were readable
    // before the data ended.
    EXPECT_TRUE(D.Image.Pixels.empty()) << C.Fixture;
  }
}

TEST(DecodeTga, RunsNeverWritePastTheLastPixel) {
  // rle-overrun.tga: a run of 128 and a raw packet of 128 for a picture of 2 pixels.
  const TDecoded Run = DecodeTga(Join(TgaHeader(10, 2, 1, 24), {255, 1, 2, 3}));
  ASSERT_EQ(Run.Error, EDecodeError::None);
  EXPECT_EQ(Run.Image.Pixels, (Bytes{3, 2, 1, 3, 2, 1}));
  // The packet announces 127 + 1 = 128 pixels but carries two. That is no short data, because
  // decoding is complete once the picture's 2 pixels are filled.
  const TDecoded Raw = DecodeTga(Join(TgaHeader(10, 2, 1, 24), {127, 1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(Raw.Error, EDecodeError::None);
  EXPECT_EQ(Raw.Image.Pixels, (Bytes{3, 2, 1, 6, 5, 4}));
}

TEST(DecodeBmp, ReadsPaddedBottomUpRows) {
  // 2 x 2: rows of 6 bytes padded to 8.
  Bytes Data = BmpHeaders(2, 2);
  // Two rows of two pixels, each closed by two zero bytes. The expected result drops that padding
  // and keeps the rows in stored order, so the bottom row stays first.
  Data.insert(Data.end(), {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0});
  const TDecoded D = DecodeBmp(Data);
  ASSERT_EQ(D.Error, EDecodeError::None);
  EXPECT_EQ(D.Image.Channels, 3);
  EXPECT_EQ(D.Image.Pixels, (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
}

TEST(DecodeBmp, ReadsThePixelsAfterTheHeaderOfTheStatedSize) {
  // One pixel takes 3 bytes, padded to a row of 4. A decoder that assumed pixels at offset 54
  // would pass with 40 but return the 0xA5 filler with 108 and 124.
  for (const uint32_t InfoSize : {40u, 108u, 124u}) {
    const TDecoded D = DecodeBmp(Join(BmpHeaders(1, 2, 24, 0, InfoSize), {1, 2, 3, 0, 4, 5, 6, 0}));
    ASSERT_EQ(D.Error, EDecodeError::None) << InfoSize;
    EXPECT_EQ(D.Image.Pixels, (Bytes{3, 2, 1, 6, 5, 4})) << InfoSize;
  }
}

// A 3 x 2 picture as ImageMagick 6.9 writes it by default ("convert picture.ppm -type TrueColor
// picture.bmp"): a 124-byte information header with its sRGB colour space, the pixels after it.
const uint8_t kImageMagickBmp[] = {
    0x42, 0x4d, 0xa2, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x8a, 0x00, 0x00, 0x00, 0x7c, 0x00, 0x00,
    0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xff, 0x42, 0x47, 0x52, 0x73, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x1e, 0x14, 0x0a, 0x32, 0x64, 0xc8, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff,
    0x00, 0xff, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00};

TEST(DecodeBmp, ReadsAPictureAnotherProgramWrote) {
  // Three pixels take 9 bytes a row, so this also covers a padding of 3 bytes, up to 12.
  const TDecoded D = DecodeBmp(std::span<const uint8_t>(kImageMagickBmp));
  ASSERT_EQ(D.Error, EDecodeError::None);
  EXPECT_EQ(D.Image.Width, 3);
  EXPECT_EQ(D.Image.Height, 2);
  // Bottom row first, as the file stores it.
  EXPECT_EQ(D.Image.Pixels,
            (Bytes{10, 20, 30, 200, 100, 50, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
}

TEST(DecodeBmp, RefusesOtherKindsAndShortData) {
  Bytes Padded = BmpHeaders(2, 2);
  Padded.insert(Padded.end(), 14, 0);  // two bytes short of two padded rows
  // The stated header makes 14 + 124 = 138 bytes. Cutting at 100 leaves the first 54 bytes whole,
  // so the shortage shows only when the stated header size is taken into account.
  Bytes CutHeader = BmpHeaders(1, 1, 24, 0, 124);
  CutHeader.resize(100);
  // Each row spoils one thing: 53 bytes is one less than the smallest header pair, and rle8 keeps
  // 24 bits and changes only the compression field. The huge picture has no pixel data at all, yet
  // its size must be reported as Unsupported, ahead of the missing data.
  const RefusalCase kCases[] = {
      {"short-headers.bmp", Bytes(53, 0), EDecodeError::ShortData},
      {"truncated-rows.bmp", Padded, EDecodeError::ShortData},
      {"8-bit.bmp", Join(BmpHeaders(4, 1, 8), {1, 2, 3, 4}), EDecodeError::Unsupported},
      {"rle8.bmp", Join(BmpHeaders(4, 1, 24, 1), {1, 2, 3, 4}), EDecodeError::Unsupported},
      {"top-down.bmp", Join(BmpHeaders(1, -1), {1, 2, 3, 0}), EDecodeError::Unsupported},
      {"huge.bmp", BmpHeaders(100000, 100000), EDecodeError::Unsupported},
      {"core-header-12.bmp", Join(BmpHeaders(1, 1, 24, 0, 12), {1, 2, 3, 0}), EDecodeError::Unsupported},
      {"header-64.bmp", Join(BmpHeaders(1, 1, 24, 0, 64), {1, 2, 3, 0}), EDecodeError::Unsupported},
      {"header-124-cut.bmp", CutHeader, EDecodeError::ShortData},
  };
  for (const RefusalCase& C : kCases) EXPECT_EQ(DecodeBmp(C.Data).Error, C.Error) << C.Fixture;
}

// Gives a view of the resource's bytes, not a copy. An unknown name gives an empty span, which
// DecodeJpeg answers with BadJpeg, so a missing resource fails the test that asked for it instead
// of crashing it.
std::span<const uint8_t> Resource(const char* Name) {
  const TResource* R = FindResource("JPEG", Name);
  if (!R) return {};
  return {R->Bytes.data(), R->Bytes.size()};
}

TEST(DecodeJpeg, DecodesEveryBuiltInPicture) {
  struct Picture {
    const char* Name;
    uint16_t Width, Height;
  };
  // 378, 147 and 150 are not multiples of 8, so BODY and LIGHTNING also cover JPEG blocks that are
  // cropped at the picture's edge.
  const Picture kPictures[] = {{"BODY", 378, 256},      {"HEAD", 256, 256},      {"FLOOR", 200, 200},
                               {"CUBE1", 256, 256},     {"CUBE2", 256, 256},     {"EXPLOSION", 48, 48},
                               {"PARTICLE3", 128, 128}, {"PARTICLE2", 128, 128}, {"LIGHTNING", 147, 150}};
  for (const Picture& P : kPictures) {
    const TDecoded D = DecodeJpeg(Resource(P.Name));
    ASSERT_EQ(D.Error, EDecodeError::None) << P.Name;
    EXPECT_EQ(D.Image.Width, P.Width) << P.Name;
    EXPECT_EQ(D.Image.Height, P.Height) << P.Name;
    EXPECT_EQ(D.Image.Channels, 4);
    ASSERT_EQ(D.Image.Pixels.size(), size_t(P.Width) * P.Height * 4);
    // JPEG carries no alpha here, so each fourth byte must be the opaque 255. The ASSERT stops at
    // the first wrong one instead of reporting thousands.
    for (size_t I = 3; I < D.Image.Pixels.size(); I += 4) ASSERT_EQ(D.Image.Pixels[I], 255) << P.Name;
  }
}

TEST(DecodeJpeg, PutsTheBottomRowFirst) {
  // The head has dark hair along its top edge and skin at its bottom.
  const TDecoded D = DecodeJpeg(Resource("HEAD"));
  ASSERT_EQ(D.Error, EDecodeError::None);
  // Both samples are the red byte in column 128: row 0 is the picture's bottom, and row 255, the
  // last in memory, is its top.
  const uint8_t* First = &D.Image.Pixels[128 * 4];
  const uint8_t* Last = &D.Image.Pixels[(size_t(255) * 256 + 128) * 4];
  EXPECT_GT(First[0], 200) << "skin at the picture's bottom";
  EXPECT_LT(Last[0], 130) << "hair at the picture's top";
}

TEST(DecodeJpeg, RefusesDamagedData) {
  const std::span<const uint8_t> Head = Resource("HEAD");
  EXPECT_EQ(DecodeJpeg({}).Error, EDecodeError::BadJpeg);
  EXPECT_EQ(DecodeJpeg(Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 2}).Error, EDecodeError::BadJpeg);
  EXPECT_EQ(DecodeJpeg(Head.subspan(0, 100)).Error, EDecodeError::BadJpeg) << "ends inside its headers";
  // Cut inside the picture data: the picture keeps its size and the missing rest is flat grey.
  const TDecoded Cut = DecodeJpeg(Head.subspan(0, Head.size() / 2));
  ASSERT_EQ(Cut.Error, EDecodeError::None);
  // These sizes must hold before Row is used, since its iterators would run outside a smaller
  // buffer.
  ASSERT_EQ(Cut.Image.Width, 256);
  ASSERT_EQ(Cut.Image.Height, 256);
  ASSERT_EQ(Cut.Image.Pixels.size(), size_t(256) * 256 * 4);
  // Rows are bottom first: the bottom row lies in the lost half, the top row was decoded.
  const auto Row = [&](int Y) {
    // Copies one row of 256 * 4 = 1024 bytes, counted from the bottom of the picture.
    return std::vector<uint8_t>(Cut.Image.Pixels.begin() + Y * 256 * 4,
                                Cut.Image.Pixels.begin() + (Y + 1) * 256 * 4);
  };
  std::vector<uint8_t> Grey;
  for (int X = 0; X < 256; ++X) Grey.insert(Grey.end(), {128, 128, 128, 255});
  EXPECT_EQ(Row(0), Grey);
  // Without this check a decoder that returned nothing but grey would pass.
  EXPECT_NE(Row(255), Grey);
}

TEST(Resources, AreFoundByNameWithoutRegardToCase) {
  EXPECT_NE(FindResource("JPEG", "floor"), nullptr);
  EXPECT_NE(FindResource("jpeg", "Floor"), nullptr);
  EXPECT_EQ(FindResource("BMP", "FLOOR"), nullptr) << "the type must match too";
  // A name must match in full; a leading part of it is not enough.
  EXPECT_EQ(FindResource("JPEG", "FLOO"), nullptr);
  EXPECT_EQ(ResourceNameOf("floor.jpg"), "floor");
  // The name ends at the first dot, not the last, and a name without a dot comes back whole.
  EXPECT_EQ(ResourceNameOf("a.b.jpg"), "a");
  EXPECT_EQ(ResourceNameOf("noext"), "noext");
}

TEST(Resources, DefaultRouteIsStoredByteForByte) {
  const TResource* Route = FindResource("BINARY", "RouteFile");
  ASSERT_NE(Route, nullptr);
  // The explicit length keeps a zero byte in the data from ending the text early, so the size
  // check below sees the true size.
  const std::string Text(reinterpret_cast<const char*>(Route->Bytes.data()), Route->Bytes.size());
  EXPECT_EQ(Text.size(), 931u);
  // Searching backwards from position 0 can only match at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(Text.rfind("1;-8.9;-1420.6;290.5;-65.3;-1130.4;239.4;349.0;-9.8\r\n", 0), 0u);
  size_t Lines = 0, BareLf = 0;
  for (size_t I = 0; I < Text.size(); ++I)
    if (Text[I] == '\n') {
      ++Lines;
      // The test for I == 0 comes first because I - 1 would wrap around there.
      if (I == 0 || Text[I - 1] != '\r') ++BareLf;
    }
  EXPECT_EQ(Lines, 18u);
  EXPECT_EQ(BareLf, 0u);
  // With the last line ended too, the 18 line feeds stand for 18 complete lines.
  EXPECT_EQ(Text.substr(Text.size() - 2), "\r\n");
}

}  // namespace
