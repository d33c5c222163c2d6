// Video files from the program's frames: frames in, a finished file out. The scene knows nothing of the
// encoder behind it (FFmpeg's libraries). One thread at a time calls it; the encoding itself runs on a
// thread of its own, in the frames' order, so the file is the same whatever the timing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// What a file's extension asks for: ".mp4" is H.264 in MP4 (yuv420p, playable everywhere), ".mkv" and
// ".webm" are VP9 in Matroska and WebM. Case does not matter.
enum class EVideoContainer : uint8_t { Mp4, Matroska, WebM };
std::optional<EVideoContainer> VideoContainerFor(const std::string& FileName);

// A video that cannot be made; what() is the one-line message for the user.
class EVideoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TVideoEncoder {
 public:
  // Starts a video of Width x Height pixels (even numbers) at FramesPerSecond, written under a temporary
  // name in FileName's folder, so that nothing appears under a final name before Finish. Throws
  // EVideoError for an extension VideoContainerFor does not know or a file that cannot be written.
  TVideoEncoder(const std::string& FileName, int Width, int Height, int FramesPerSecond);
  // A video that was not finished is removed with its temporary file.
  ~TVideoEncoder();
  TVideoEncoder(const TVideoEncoder&) = delete;
  TVideoEncoder& operator=(const TVideoEncoder&) = delete;

  // One frame: Width x Height pixels of 4 bytes (R, G, B, A), bottom row first, as OpenGL reads them,
  // copied: it is encoded meanwhile. Waits while two frames wait; throws EVideoError when the encoding
  // of one before failed.
  void AddFrame(const uint8_t* Rgba);
  // Writes what the encoder still holds, closes the file, puts it on the disk and gives it its name in
  // the same folder, which it returns: FinalName, replacing a file of that name (Replace) or never
  // (KeepExisting: a name that is taken is an error, whose message says so), or the first free one of
  // FinalName, then with "-2", "-3" ... before the extension (FirstFree). Throws EVideoError; the
  // temporary file is removed then.
  enum class EFinalName : uint8_t { Replace, KeepExisting, FirstFree };
  std::string Finish(const std::string& FinalName, EFinalName Naming);

  int64_t FramesWritten() const;

 private:
  std::string Place(const std::string& FinalName, EFinalName Naming) const;
  struct TState;
  std::unique_ptr<TState> F;
};
