#include "platform/VideoEncoder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "platform/FileNames.h"

namespace {
// One encoder thread. With two, the same frames now and then became different pictures (a few levels,
// for a dozen frames) while other programs loaded the machine. The macroblock tree, found later to read
// bytes it never wrote and turned off below, may have been all of it; the repeated recordings that show
// every video alike were made with one thread, so it stays. The renderer has the other core.
constexpr int EncoderThreads = 1;

// Renames From to To, replacing a file of that name only when Replace; otherwise a taken name fails with
// EEXIST, whoever took it and whenever. A file system that cannot rename without replacing (some FUSE
// ones) is asked first whether the name is free.
bool RenameKeeping(const std::string& From, const std::string& To, bool Replace) {
  if (Replace) return std::rename(From.c_str(), To.c_str()) == 0;
  if (::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::access(To.c_str(), F_OK) == 0 || errno != ENOENT) {
    errno = EEXIST;
    return false;
  }
  return std::rename(From.c_str(), To.c_str()) == 0;
}

std::string AvText(int Error) {
  char Text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(Error, Text, sizeof Text);
  return Text;
}
}  // namespace

std::optional<EVideoContainer> VideoContainerFor(const std::string& FileName) {
  const size_t Dot = FileName.rfind('.');
  if (Dot == std::string::npos || FileName.find('/', Dot) != std::string::npos) return std::nullopt;
  const std::string Ext = LowerAscii(FileName.substr(Dot));
  if (Ext == ".mp4") return EVideoContainer::Mp4;
  if (Ext == ".mkv") return EVideoContainer::Matroska;
  if (Ext == ".webm") return EVideoContainer::WebM;
  return std::nullopt;
}

struct TVideoEncoder::TState {
  std::string FileName, TempName;
  int Width = 0, Height = 0;
  AVFormatContext* Format = nullptr;
  AVCodecContext* Codec = nullptr;
  AVStream* Stream = nullptr;
  SwsContext* Scaler = nullptr;
  AVFrame* Frame = nullptr;
  AVPacket* Packet = nullptr;
  int64_t Frames = 0;
  bool Finished = false;

  // The encoding runs on a thread of its own, beside the drawing of the next frames: the frames reach it
  // through a few buffers, in order, so the video is the same whatever the timing. Lock guards the rest.
  std::thread Worker;
  std::mutex Lock;
  std::condition_variable Changed;
  std::deque<std::vector<uint8_t>> Pending;  // frames not yet encoded, oldest first
  std::vector<std::vector<uint8_t>> Spare;   // buffers to reuse
  bool Ending = false;
  std::exception_ptr Failure;  // the encoding thread's, given to the caller
  int64_t Added = 0;           // the caller's count

  // The encoding thread's loop: each frame converted and encoded, until the end is asked for.
  void Encoding() {
    for (;;) {
      std::vector<uint8_t> Rgba;
      {
        std::unique_lock Guard(Lock);
        Changed.wait(Guard, [this] { return !Pending.empty() || Ending; });
        if (Pending.empty()) return;
        Rgba = std::move(Pending.front());
        Pending.pop_front();
      }
      try {
        Convert(Rgba.data());
        Frame->pts = Frames++;
        Encode(Frame);
      } catch (...) {
        std::lock_guard Guard(Lock);
        Failure = std::current_exception();
        Changed.notify_all();
        return;
      }
      std::lock_guard Guard(Lock);
      Spare.push_back(std::move(Rgba));
      Changed.notify_all();
    }
  }
  // Ends the encoding thread once it has encoded what it was given; its failure, if any, is thrown.
  void StopEncoding() {
    if (Worker.joinable()) {
      {
        std::lock_guard Guard(Lock);
        Ending = true;
      }
      Changed.notify_all();
      Worker.join();
    }
    if (Failure) std::rethrow_exception(std::exchange(Failure, nullptr));
  }
  // The frame's pixels into the encoder's picture.
  void Convert(const uint8_t* Rgba) {
    Check(av_frame_make_writable(Frame), "the frame");
    // The rows come bottom first: start at the last one and step backwards.
    const int Stride = Width * 4;
    const uint8_t* Rows[1] = {Rgba + size_t(Height - 1) * size_t(Stride)};
    const int Strides[1] = {-Stride};
    sws_scale(Scaler, Rows, Strides, 0, Height, Frame->data, Frame->linesize);
  }

  [[noreturn]] void Fail(const std::string& Why) const {
    throw EVideoError("Cannot write the video \"" + FileName + "\": " + Why);
  }
  void Check(int Result, const char* What) const {
    if (Result < 0) Fail(std::string(What) + ": " + AvText(Result));
  }

  // Sends a frame (or the end, with null) and writes every packet the encoder has ready.
  void Encode(const AVFrame* Input) {
    Check(avcodec_send_frame(Codec, Input), "encoding");
    for (;;) {
      const int Result = avcodec_receive_packet(Codec, Packet);
      if (Result == AVERROR(EAGAIN) || Result == AVERROR_EOF) return;
      Check(Result, "encoding");
      av_packet_rescale_ts(Packet, Codec->time_base, Stream->time_base);
      Packet->stream_index = Stream->index;
      Check(av_interleaved_write_frame(Format, Packet), "writing");
    }
  }

  void Release() {
    av_packet_free(&Packet);
    av_frame_free(&Frame);
    sws_freeContext(Scaler);
    Scaler = nullptr;
    avcodec_free_context(&Codec);
    if (Format) {
      if (Format->pb) avio_closep(&Format->pb);
      avformat_free_context(Format);
      Format = nullptr;
    }
  }
};

TVideoEncoder::TVideoEncoder(const std::string& FileName, int Width, int Height, int FramesPerSecond)
    : F(std::make_unique<TState>()) {
  // The libraries' own chatter would run through the program's progress line; their errors still show.
  av_log_set_level(AV_LOG_ERROR);
  F->FileName = FileName;
  F->Width = Width;
  F->Height = Height;
  const auto Container = VideoContainerFor(FileName);
  if (!Container) F->Fail("the name must end in .mp4, .mkv or .webm");
  if (Width <= 0 || Height <= 0 || Width % 2 || Height % 2 || FramesPerSecond <= 0)
    F->Fail("the size must be even and the frame rate positive");

  // The temporary file beside the final one, so that the last step is a rename within one folder. Made
  // with the mode a new file gets (the user's mask applies), which the finished file keeps.
  int Fd = -1;
  for (int Try = 0; Fd < 0 && Try < 100; ++Try) {
    F->TempName = TemporaryName(FolderOf(FileName), FileName);
    Fd = ::open(F->TempName.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (Fd < 0 && errno != EEXIST) break;
  }
  if (Fd < 0) F->Fail(std::string("the folder cannot be written (") + std::strerror(errno) + ")");
  ::close(Fd);

  try {
    const bool Mp4 = *Container == EVideoContainer::Mp4;
    const char* MuxerName = Mp4 ? "mp4" : *Container == EVideoContainer::WebM ? "webm" : "matroska";
    F->Check(avformat_alloc_output_context2(&F->Format, nullptr, MuxerName, F->TempName.c_str()),
             "the container");
    const AVCodec* Encoder = avcodec_find_encoder_by_name(Mp4 ? "libx264" : "libvpx-vp9");
    if (!Encoder)
      F->Fail(Mp4 ? "no H.264 encoder (libx264) is installed" : "no VP9 encoder (libvpx) is installed");
    F->Codec = avcodec_alloc_context3(Encoder);
    if (!F->Codec) F->Fail("out of memory");
    F->Codec->width = Width;
    F->Codec->height = Height;
    F->Codec->time_base = AVRational{1, FramesPerSecond};
    F->Codec->framerate = AVRational{FramesPerSecond, 1};
    F->Codec->pix_fmt = AV_PIX_FMT_YUV420P;
    F->Codec->gop_size = FramesPerSecond * 2;
    F->Codec->thread_count = EncoderThreads;
    if (F->Format->oformat->flags & AVFMT_GLOBALHEADER) F->Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* Options = nullptr;
    if (Mp4) {
      av_dict_set(&Options, "preset", "veryfast", 0);
      av_dict_set(&Options, "crf", "18", 0);
      // The macroblock tree reads memory the encoder never wrote: with it the same frames could make
      // another video, as what the memory last held differs.
      av_dict_set(&Options, "mbtree", "0", 0);
    } else {
      av_dict_set(&Options, "crf", "24", 0);
      av_dict_set(&Options, "b", "0", 0);
      av_dict_set(&Options, "deadline", "realtime", 0);
      av_dict_set(&Options, "cpu-used", "8", 0);
    }
    const int Opened = avcodec_open2(F->Codec, Encoder, &Options);
    av_dict_free(&Options);
    F->Check(Opened, "the encoder");

    F->Stream = avformat_new_stream(F->Format, nullptr);
    if (!F->Stream) F->Fail("the stream");
    F->Stream->time_base = F->Codec->time_base;
    F->Stream->avg_frame_rate = F->Codec->framerate;
    F->Check(avcodec_parameters_from_context(F->Stream->codecpar, F->Codec), "the stream");
    F->Check(avio_open(&F->Format->pb, F->TempName.c_str(), AVIO_FLAG_WRITE), "the file");
    // No date or library version in the file: the same frames make the same bytes.
    F->Format->flags |= AVFMT_FLAG_BITEXACT;
    F->Check(avformat_write_header(F->Format, nullptr), "the file's header");

    F->Scaler =
        sws_getContext(Width, Height, AV_PIX_FMT_RGBA, Width, Height, AV_PIX_FMT_YUV420P,
                       SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    F->Frame = av_frame_alloc();
    F->Packet = av_packet_alloc();
    if (!F->Scaler || !F->Frame || !F->Packet) F->Fail("out of memory");
    F->Frame->format = AV_PIX_FMT_YUV420P;
    F->Frame->width = Width;
    F->Frame->height = Height;
    F->Check(av_frame_get_buffer(F->Frame, 0), "the frame");
  } catch (...) {
    F->Release();
    ::unlink(F->TempName.c_str());
    throw;
  }
}

TVideoEncoder::~TVideoEncoder() {
  try {
    F->StopEncoding();
  } catch (const std::exception&) {
    // Not finished: the video goes, whatever went wrong.
  }
  F->Release();
  if (!F->Finished) ::unlink(F->TempName.c_str());
}

void TVideoEncoder::AddFrame(const uint8_t* Rgba) {
  // Two frames may wait: the drawing runs ahead of the encoding by that much at most.
  constexpr size_t MaxPending = 2;
  if (!F->Worker.joinable()) F->Worker = std::thread([State = F.get()] { State->Encoding(); });
  std::vector<uint8_t> Buffer;
  {
    std::unique_lock Guard(F->Lock);
    F->Changed.wait(Guard, [this] { return F->Pending.size() < MaxPending || F->Failure; });
    if (F->Failure) std::rethrow_exception(F->Failure);
    if (!F->Spare.empty()) {
      Buffer = std::move(F->Spare.back());
      F->Spare.pop_back();
    }
  }
  Buffer.assign(Rgba, Rgba + size_t(F->Width) * size_t(F->Height) * 4);
  {
    std::lock_guard Guard(F->Lock);
    F->Pending.push_back(std::move(Buffer));
  }
  F->Changed.notify_all();
  ++F->Added;
}

std::string TVideoEncoder::Finish(const std::string& FinalName, EFinalName Naming) {
  try {
    F->StopEncoding();
    F->Encode(nullptr);
    F->Check(av_write_trailer(F->Format), "the file's end");
    F->Check(avio_closep(&F->Format->pb), "closing the file");
    // On the disk before it gets its name: a crash then leaves the old file or the whole new one.
    if (const int Fd = ::open(F->TempName.c_str(), O_RDONLY | O_CLOEXEC); Fd < 0 || ::fsync(Fd) != 0) {
      const int Error = errno;
      if (Fd >= 0) ::close(Fd);
      F->Fail(std::string("writing it to the disk (") + std::strerror(Error) + ")");
    } else {
      ::close(Fd);
    }
    const std::string Name = Place(FinalName, Naming);
    SyncFolder(FolderOf(Name));
    F->Finished = true;
    return Name;
  } catch (...) {
    F->Release();
    ::unlink(F->TempName.c_str());
    throw;
  }
}

std::string TVideoEncoder::Place(const std::string& FinalName, EFinalName Naming) const {
  for (int Number = 1; Number < 1000; ++Number) {
    const std::string Name = Number == 1 ? FinalName : WithSuffix(FinalName, "-" + std::to_string(Number));
    if (RenameKeeping(F->TempName, Name, Naming == EFinalName::Replace)) return Name;
    if (errno != EEXIST) F->Fail(std::string("naming it (") + std::strerror(errno) + ")");
    if (Naming == EFinalName::KeepExisting) F->Fail("a file of that name already exists");
  }
  F->Fail("every name like it is taken");
}

int64_t TVideoEncoder::FramesWritten() const {
  return F->Added;
}
