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
std::runtime_error FileError(const std::string& What, const std::string& FileName) {
  return std::runtime_error("The demo \"" + FileName + "\" could not be " + What + ": " +
                            std::strerror(errno));
}
}  // namespace

TDemoRecorder::TDemoRecorder(std::string FileName, uint32_t TickMs)
    : FFileName(std::move(FileName)), FTicksPerDigest(TicksPerDigest(TickMs)) {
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

bool TDemoRecorder::Full() const {
  // Room left for the last second's events, a route of the largest file, the state the digests bring
  // (twice, should one come with the route) and a minute of ticks.
  return FEvents.load(std::memory_order_relaxed) + 10'000 > MaxDemoEvents ||
         FBytes.load(std::memory_order_relaxed) + MaxTextFileBytes +
                 2 * FStateBytes.load(std::memory_order_relaxed) + (1 << 20) >
             MaxDemoBytes ||
         FTickCount.load(std::memory_order_relaxed) + MaxSecondsWithoutFrame * FTicksPerDigest >
             MaxDemoSeconds * FTicksPerDigest;
}

void TDemoRecorder::Add(const TDemoEvent& Event) {
  std::lock_guard Lock(FBufferMutex);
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
  Add(TDemoEvent{.Kind = TDemoEvent::EKind::Digest, .Digest = Digest});
}

void TDemoRecorder::Write(const std::string& Text) {
  size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t N = ::write(FFile, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) throw FileError("written", FFileName);
    Done += size_t(N);
  }
  FBytes.fetch_add(Text.size(), std::memory_order_relaxed);
}

void TDemoRecorder::Flush() {
  if (FFile < 0) return;
  std::string Text;
  {
    std::lock_guard Lock(FBufferMutex);
    Text.swap(FBuffer);
  }
  Write(Text);
}

void TDemoRecorder::Finish() {
  if (FFile < 0) return;
  {
    std::lock_guard Lock(FBufferMutex);
    PutPendingTicks();
    FBuffer += DemoEndText(FTicks);
  }
  try {
    Flush();
    if (::fsync(FFile) != 0) throw FileError("put on the disk", FFileName);
  } catch (...) {
    ::close(std::exchange(FFile, -1));
    throw;
  }
  if (::close(std::exchange(FFile, -1)) != 0) throw FileError("put on the disk", FFileName);
  // The new file's entry in its folder, too.
  if (const int Dir = ::open(FolderOf(FFileName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); Dir >= 0) {
    ::fsync(Dir);
    ::close(Dir);
  }
}
