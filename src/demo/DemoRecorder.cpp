#include "demo/DemoRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/FileNames.h"
#include "platform/TextLinesFile.h"

namespace {
std::runtime_error FileError(const std::string& What, const std::string& FileName, int Error = errno) {
  return std::runtime_error("The demo \"" + FileName + "\" could not be " + What + ": " +
                            std::strerror(Error));
}

// Room kept for what comes before the window next looks: a second's events and the state the digests
// bring (twice, should one come with a route).
constexpr uint64_t SecondsRoom = 1 << 20;
}  // namespace

TDemoRecorder::TDemoRecorder(std::string FileName, uint32_t TickMs)
    : FFileName(std::move(FileName)), FTickMs(TickMs), FTicksPerDigest(TicksPerDigest(TickMs)) {
  FFile = ::open(FFileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (FFile < 0) throw FileError("made", FFileName);
}

TDemoRecorder::~TDemoRecorder() {
  if (FFile < 0) return;
  try {
    Finish();
  } catch (const std::exception&) {
    // What was written stays; the file is closed all the same.
  }
}

void TDemoRecorder::PutPendingTicks() {
  if (FPendingTicks == 0) return;
  TDemoEvent Ticks{.Kind = TDemoEvent::EKind::Ticks, .A = int32_t(FPendingTicks)};
  FBuffer += DemoEventText(Ticks);
  FEvents.fetch_add(1, std::memory_order_relaxed);
  FPendingTicks = 0;
}

bool TDemoRecorder::Takes(size_t Bytes) const {
  uint64_t Buffered = 0;
  {
    std::lock_guard Lock(FBufferMutex);
    Buffered = FBuffer.size();
  }
  return FEvents.load(std::memory_order_relaxed) + 10'000 <= MaxDemoEvents &&
         FBytes.load(std::memory_order_relaxed) + Buffered + Bytes +
                 2 * FStateBytes.load(std::memory_order_relaxed) + SecondsRoom <=
             MaxDemoBytes &&
         FTickCount.load(std::memory_order_relaxed) + MaxSecondsWithoutFrame * FTicksPerDigest <=
             MaxDemoSeconds * FTicksPerDigest;
}

void TDemoRecorder::Add(const TDemoEvent& Event) {
  std::lock_guard Lock(FBufferMutex);
  AddLocked(Event);
}

void TDemoRecorder::AddLocked(const TDemoEvent& Event) {
  PutPendingTicks();
  FEvents.fetch_add(1, std::memory_order_relaxed);
  const std::string Text = DemoEventText(Event);
  if (Event.Kind == TDemoEvent::EKind::Joystick) {
    // A reading written as the last is a bare "J": the joystick is read a hundred times a second. By its
    // text, which tells -0 from 0 as the digest does.
    if (Text == FLastJoy) {
      FBuffer += "J\n";
      return;
    }
    FLastJoy = Text;
  }
  if (Event.Kind == TDemoEvent::EKind::State) FStateBytes.store(Text.size(), std::memory_order_relaxed);
  FBuffer += Text;
}

void TDemoRecorder::AddTick() {
  ++FTicks;
  ++FPendingTicks;
  FTickCount.store(FTicks, std::memory_order_relaxed);
}

void TDemoRecorder::AddDigest(uint64_t Digest) {
  FLastDigest = FTicks;
  ++FDigests;
  std::lock_guard Lock(FBufferMutex);
  AddLocked(TDemoEvent{.Kind = TDemoEvent::EKind::Digest, .Digest = Digest});
  FBufferDigestTicks = FTicks;
}

void TDemoRecorder::Fail(int Error, const char* What) {
  // Back to the end of the last whole write, so that the file ends on a whole line (the reader drops a
  // line cut in two all the same, should that fail too), and closed: what is on the disk reads as a demo
  // cut short at its last digest. A file without a second of play on the disk is of no use, and goes.
  const bool Keep = FWrittenDigestTicks >= 0;
  if (Keep && ::ftruncate(FFile, off_t(FBytes.load())) == 0) ::fsync(FFile);
  ::close(std::exchange(FFile, -1));
  if (!Keep) ::unlink(FFileName.c_str());
  const std::runtime_error Failure = FileError(What, FFileName, Error);
  throw std::runtime_error(std::string(Failure.what()) +
                           (Keep ? ". It is kept up to " + DemoClockText(FWrittenDigestTicks, FTickMs) + "."
                                 : ". Nothing of it is kept."));
}

void TDemoRecorder::Write(const std::string& Text, int64_t DigestTicks) {
  size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t N = ::write(FFile, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    // A write that takes nothing sets no error: the device has no room.
    if (N <= 0) Fail(N == 0 ? ENOSPC : errno, "written");
    Done += size_t(N);
  }
  FBytes.fetch_add(Text.size(), std::memory_order_relaxed);
  if (DigestTicks >= 0) FWrittenDigestTicks = DigestTicks;
}

void TDemoRecorder::Flush() {
  if (FFile < 0) return;
  std::string Text;
  int64_t DigestTicks = -1;
  {
    std::lock_guard Lock(FBufferMutex);
    Text.swap(FBuffer);
    DigestTicks = std::exchange(FBufferDigestTicks, -1);
  }
  Write(Text, DigestTicks);
}

void TDemoRecorder::Sync() {
  Flush();
  if (FFile < 0) return;
  if (::fsync(FFile) != 0) Fail(errno, "put on the disk");
  // The new file's entry in its folder, once: a crash must not lose the file itself.
  if (std::exchange(FFolderSynced, true)) return;
  if (const int Dir = ::open(FolderOf(FFileName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); Dir >= 0) {
    ::fsync(Dir);
    ::close(Dir);
  }
}

void TDemoRecorder::Finish() {
  if (FFile < 0) return;
  {
    std::lock_guard Lock(FBufferMutex);
    PutPendingTicks();
    FBuffer += DemoEndText(FTicks);
  }
  Sync();
  if (::close(std::exchange(FFile, -1)) != 0) throw FileError("put on the disk", FFileName);
}
