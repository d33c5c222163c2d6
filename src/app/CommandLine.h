// The program's command line: with no options it opens its window; "--record" makes a video of a route's
// flight instead, "--check-demo" replays demos without a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TRecordOptions {
  std::string FileName;                         // the video; its extension chooses the format
  int Width = 1280;                             // even, 160 .. 3840
  int Height = 720;                             // even, 120 .. 2160
  std::string RouteFile;                        // empty: the route file F4 loads
  std::optional<uint32_t> Seed = std::nullopt;  // the random numbers' seed; none: from the clock
  bool Overwrite = false;                       // an existing file of the name is replaced
  int MaxSeconds = 60 * 60;  // the longest video: past it the recording ends as a partial one
  bool Overlay = true;       // the overlay (heading, position, frame time, score); never the hint
  std::string DemoFile{};    // not empty: the demo is rendered instead of a route's flight
  // With a demo: the part of it rendered, in milliseconds of play (none: from its start, to its end).
  std::optional<int64_t> FromMs{}, ToMs{};
};

// A play time "[[h:]m:]s" with seconds in whole numbers or with a fraction ("1:05", "65", "0:07.5"), in
// milliseconds; none when it is not one.
std::optional<int64_t> ReadPlayTime(const std::string& Text);
// A play time as ReadPlayTime reads it: "1:05", or "1:05.340" between whole seconds.
std::string PlayTimeText(int64_t Ms);

struct TCommandLine {
  enum class EAction : uint8_t {
    OpenWindow,
    Record,
    CheckDemos,
    Thumbnail,
    Help,
    Refuse
  } Action = EAction::OpenWindow;
  TRecordOptions Record;
  std::string PlayDemo;                 // with OpenWindow: a demo file to play once the window shows
  std::vector<std::string> CheckDemos;  // with CheckDemos: the demo files to replay without a window
  // With Thumbnail: the demo, the picture to write and its width.
  std::string ThumbnailDemo, ThumbnailFile;
  int ThumbnailSize = 0;
  std::string Error;  // with Refuse: the one-line message
};

// The arguments after the program's name.
TCommandLine ParseCommandLine(const std::vector<std::string>& Arguments);
// What "--help" prints.
std::string CommandLineHelp();
