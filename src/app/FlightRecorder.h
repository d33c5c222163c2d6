// Recording a route's flight to a video file, offscreen and on a fixed clock: each video frame is two
// ticks of the simulation and one frame of the camera, as the frame clock paces them in real time, so a
// slow machine makes the same video, only more slowly. Window thread of a running QApplication.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/CommandLine.h"

inline constexpr int VideoFramesPerSecond = 50;

struct TRecordResult {
  int Status = 0;             // 0 done, 1 failed, 128 + the signal's number when stopped by one
  int64_t FlightFrames = 0;   // frames until playback passed the route's last checkpoint, 0 if it did not
  int64_t FramesWritten = 0;  // the video's frames
  std::string SavedAs;        // the finished file, empty when none was kept
};

// Flies the route and writes the video, reporting progress and the outcome on Report (a terminal gets one
// line updated in place). Ctrl+C, the end signal or a hang-up stops it: what was recorded is kept under
// the asked name with "-partial" before the extension (nothing, when stopped before the first frame). The
// last line names the file kept. Bad input writes nothing under the asked name.
TRecordResult RecordFlight(const TRecordOptions& Options, std::FILE* Report);
// A picture of the demo a third of the way in, Size pixels wide (9:16 high), the scene alone, written to
// Png whole or not at all. Status 0, or 1 with the reason on Report for a demo that cannot be read or
// played there, or a picture that cannot be written.
int WriteDemoThumbnail(const std::string& DemoFile, const std::string& Png, int Size, std::FILE* Report);
// A longest length in words, as the report says it: whole minutes as the command line gives them ("1 minute",
// "60 minutes"), any other length in seconds.
std::string LengthInWords(int Seconds);
