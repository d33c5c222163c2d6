// A demo being recorded: the events reach it under its simulation's lock from the thread that applies them
// (the timer thread's ticks, the window thread's frames and input); the window thread puts the header on
// the disk at once and writes the events out every second, so that a crash loses at most the last second
// (the reader plays a demo cut short to its last digest), and puts the file on the disk at the end. A write
// that fails leaves the file as the last whole write left it, and the recorder closed.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "demo/DemoFile.h"

class TDemoRecorder {
 public:
  // Makes FileName, never replacing a file; throws with the reason.
  TDemoRecorder(std::string FileName, uint32_t TickMs);
  // Under the simulation's lock: the header and start state, before any event. The first full state
  // will be about as large as the start's.
  void Start(const std::string& Header) {
    FBuffer += Header;
    FStateBytes = Header.size();
  }
  // Every so many digests, the full state follows the digest: a replay that goes its own way can name
  // what differs.
  bool StateDue() const { return FDigests % DigestsPerState == 0; }
  // Finishes, if Finish has not.
  ~TDemoRecorder();
  TDemoRecorder(const TDemoRecorder&) = delete;
  TDemoRecorder& operator=(const TDemoRecorder&) = delete;

  // Under the simulation's lock, any thread. A tick is counted before it runs; after it, DigestDue says
  // whether the state's digest is to follow.
  void Add(const TDemoEvent& Event);
  void AddTick();
  bool DigestDue() const { return FTicks % FTicksPerDigest == 0 && FTicks != FLastDigest; }
  void AddDigest(uint64_t Digest);

  // Window thread. Writes what has come since the last call; throws when the file cannot take it, saying
  // how much of the demo the file keeps.
  void Flush();
  // Flush, then the file and its entry in its folder on the disk.
  void Sync();
  // Writes the end and puts the file on the disk; throws when it cannot.
  void Finish();

  // Near the most a demo may hold, what is still in memory counted: the window ends it then, so that it
  // can be read back.
  bool Full() const { return !Takes(0); }
  // Whether a route record of Bytes leaves room for the rest, counted before it is added: twice, as the
  // next full state repeats the route.
  bool TakesRoute(size_t Bytes) const { return Takes(2 * Bytes); }
  const std::string& FileName() const { return FFileName; }
  // Ticks so far. Any thread.
  int64_t Ticks() const { return FTickCount.load(std::memory_order_relaxed); }

 private:
  // Whether Bytes more leave room for the rest.
  bool Takes(size_t Bytes) const;
  void PutPendingTicks();
  // Writes Text whole, or cuts the file back to the last whole write, closes it and throws.
  void Write(const std::string& Text, int64_t DigestTicks);
  [[noreturn]] void Fail(int Error, const char* What);
  void AddLocked(const TDemoEvent& Event);  // FBufferMutex held

  std::string FFileName;
  int FFile = -1;
  uint32_t FTickMs, FTicksPerDigest;
  mutable std::mutex FBufferMutex;  // a leaf lock: Add runs under the scene lock, Flush on the window thread
  std::string FBuffer;
  int64_t FBufferDigestTicks = -1;  // the ticks of the last digest in the buffer; -1 none
  // Window thread: the ticks of the last digest on the disk (-1 none).
  int64_t FWrittenDigestTicks = -1;
  bool FFolderSynced = false;
  int64_t FDigests = 0;
  int64_t FTicks = 0, FLastDigest = 0, FPendingTicks = 0;
  std::atomic<uint64_t> FEvents{0}, FBytes{0};  // written so far
  std::atomic<uint64_t> FStateBytes{0};         // the last full state's
  std::string FLastJoy;                         // the last joystick reading written in full
  std::atomic<int64_t> FTickCount{0};
};
