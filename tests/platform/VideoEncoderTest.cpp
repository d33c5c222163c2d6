#include "platform/VideoEncoder.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/platform/TemporaryFolder.h"
#include "tests/platform/VideoReader.h"

namespace {

constexpr int kWidth = 160, kHeight = 120, kRate = 50;

// A frame that changes with its number: a bar moving across a gradient, bottom row first.
std::vector<uint8_t> TestFrame(int Number) {
  std::vector<uint8_t> Rgba(size_t(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* P = &Rgba[(size_t(y) * kWidth + x) * 4];
      const bool Bar = (x - Number * 4 + kWidth) % kWidth < 16;
      P[0] = Bar ? 255 : uint8_t(x);
      P[1] = Bar ? 255 : uint8_t(y * 2);
      P[2] = 128;
      P[3] = 255;
    }
  return Rgba;
}

struct ContainerCase {
  const char* Name;
  AVCodecID Codec;
};

TEST(VideoEncoder, EachContainerHoldsEveryFrameAtItsSizeAndRate) {
  const ContainerCase kCases[] = {
      {"flight.mp4", AV_CODEC_ID_H264}, {"flight.MKV", AV_CODEC_ID_VP9}, {"flight.webm", AV_CODEC_ID_VP9}};
  for (const ContainerCase& Case : kCases) {
    TemporaryFolder Folder;
    const std::string Name = Folder.File(Case.Name);
    {
      TVideoEncoder Encoder(Name, kWidth, kHeight, kRate);
      for (int i = 0; i < 30; ++i) Encoder.AddFrame(TestFrame(i).data());
      EXPECT_FALSE(std::filesystem::exists(Name)) << "nothing under the asked name before it is finished";
      EXPECT_EQ(Encoder.Finish(Name, TVideoEncoder::EFinalName::KeepExisting), Name);
      EXPECT_EQ(Encoder.FramesWritten(), 30);
    }
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{Case.Name}) << "no temporary file left";
    const TVideoInfo R = ReadVideo(Name);
    EXPECT_EQ(R.Codec, Case.Codec) << Case.Name;
    EXPECT_EQ(R.Width, kWidth) << Case.Name;
    EXPECT_EQ(R.Height, kHeight) << Case.Name;
    EXPECT_EQ(R.Frames, 30) << Case.Name;
    EXPECT_EQ(av_cmp_q(R.Rate, AVRational{kRate, 1}), 0)
        << Case.Name << ": " << R.Rate.num << "/" << R.Rate.den;
  }
}

// Memory the encoders allocate holds other bytes each time (the C library fills it so; a sanitizer's
// allocator does not): bytes they never write must not reach the file.
TEST(VideoEncoder, TheSameFramesMakeTheSameFile) {
  struct FillsBackOff {
    ~FillsBackOff() { ::mallopt(M_PERTURB, 0); }
  } Guard;
  for (const std::string Extension : {".mp4", ".webm"}) {
    TemporaryFolder Folder;
    const std::string First = Folder.File("a" + Extension), Second = Folder.File("b" + Extension);
    // The second also hands its frames over slowly: the encoding thread waits for each, where the first's
    // frames wait for it.
    for (const auto& [Name, Fill, PauseMs] : {std::tuple(First, 0x11, 0), std::tuple(Second, 0xA5, 3)}) {
      ::mallopt(M_PERTURB, Fill);
      TVideoEncoder Encoder(Name, kWidth, kHeight, kRate);
      for (int i = 0; i < 20; ++i) {
        Encoder.AddFrame(TestFrame(i).data());
        std::this_thread::sleep_for(std::chrono::milliseconds(PauseMs));
      }
      Encoder.Finish(Name, TVideoEncoder::EFinalName::KeepExisting);
    }
    ::mallopt(M_PERTURB, 0);  // the reads below as any
    EXPECT_EQ(ReadBytes(First), ReadBytes(Second)) << Extension;
  }
}

TEST(VideoEncoder, AnUnfinishedOrRefusedVideoLeavesNothing) {
  TemporaryFolder Folder;
  {
    TVideoEncoder Encoder(Folder.File("cut.mp4"), kWidth, kHeight, kRate);
    Encoder.AddFrame(TestFrame(0).data());
  }
  EXPECT_TRUE(Folder.Names().empty()) << "an encoder dropped before Finish removes its file";

  const std::pair<std::string, std::string> kRefused[] = {
      {Folder.File("flight.avi"), "the name must end in .mp4, .mkv or .webm"},
      {Folder.File("no/such/folder/flight.mp4"), "the folder cannot be written (No such file or directory)"},
  };
  for (const auto& [Name, Why] : kRefused) {
    try {
      TVideoEncoder Encoder(Name, kWidth, kHeight, kRate);
      ADD_FAILURE() << Name;
    } catch (const EVideoError& Error) {
      EXPECT_EQ(Error.what(), "Cannot write the video \"" + Name + "\": " + Why);
    }
  }
  EXPECT_THROW(TVideoEncoder(Folder.File("odd.mp4"), 161, 120, kRate), EVideoError);
  EXPECT_TRUE(Folder.Names().empty());
}

// A disk that fills while the encoding thread writes: the failure reaches the caller (at a later frame or
// at the end), and nothing is left behind.
TEST(VideoEncoder, AFailureOfTheEncodingThreadReachesTheCaller) {
  const TemporaryFolder Small(256 * 1024);
  if (!Small.Mounted()) GTEST_SKIP() << "no right to mount a small file system";
  const std::string Name = Small.File("full.mp4");
  std::string Said;
  try {
    TVideoEncoder Encoder(Name, kWidth, kHeight, kRate);
    // Noise does not compress: a few hundred frames fill the disk.
    uint32_t Noise = 1;
    std::vector<uint8_t> Rgba(size_t(kWidth) * kHeight * 4);
    for (int i = 0; i < 2000; ++i) {
      for (uint8_t& Byte : Rgba) Byte = uint8_t((Noise = Noise * 1664525u + 1013904223u) >> 24);
      Encoder.AddFrame(Rgba.data());
    }
    Encoder.Finish(Name, TVideoEncoder::EFinalName::KeepExisting);
  } catch (const EVideoError& Error) {
    Said = Error.what();
  }
  EXPECT_EQ(Said.rfind("Cannot write the video \"" + Name + "\": ", 0), 0u) << Said;
  EXPECT_TRUE(Small.Names().empty());
}

// A finished video never replaces a file unless asked to, and the user's mask decides its mode.
TEST(VideoEncoder, AFileOfTheSameNameIsReplacedOnlyWhenAsked) {
  TemporaryFolder Folder;
  const std::string Name = Folder.File("flight.mp4");
  WriteBytes(Name, "the user's own video");
  WriteBytes(Folder.File("flight-2.mp4"), "another");
  const auto Record = [&](TVideoEncoder::EFinalName Naming) {
    TVideoEncoder Encoder(Name, kWidth, kHeight, kRate);
    for (int i = 0; i < 5; ++i) Encoder.AddFrame(TestFrame(i).data());
    return Encoder.Finish(Name, Naming);
  };
  try {
    Record(TVideoEncoder::EFinalName::KeepExisting);
    ADD_FAILURE() << "replaced without being asked";
  } catch (const EVideoError& Error) {
    EXPECT_EQ(Error.what(), "Cannot write the video \"" + Name + "\": a file of that name already exists");
  }
  EXPECT_EQ(ReadBytes(Name), "the user's own video");
  EXPECT_EQ(Folder.Names().size(), 2u) << "nothing left behind";

  EXPECT_EQ(Record(TVideoEncoder::EFinalName::FirstFree), Folder.File("flight-3.mp4"));
  EXPECT_EQ(ReadBytes(Name), "the user's own video");
  EXPECT_EQ(ReadBytes(Folder.File("flight-2.mp4")), "another");
  EXPECT_EQ(ReadVideo(Folder.File("flight-3.mp4")).Frames, 5);

  const mode_t Mask = ::umask(027);
  EXPECT_EQ(Record(TVideoEncoder::EFinalName::Replace), Name);
  ::umask(Mask);
  EXPECT_EQ(ReadVideo(Name).Frames, 5);
  struct stat Info;
  ASSERT_EQ(::stat(Name.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 0777, 0640u);
  EXPECT_EQ(Folder.Names().size(), 3u);
}

}  // namespace
