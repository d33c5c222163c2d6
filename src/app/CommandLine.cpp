/*
 * Turns the program's arguments into one TCommandLine, converts play times between text and
 * milliseconds, and holds the help text. ParseCommandLine walks the arguments once, from left to
 * right; help, a thumbnail, a demo check and a lone demo file return from inside that walk, while
 * the recording options gather in Line.Record. Rules that involve several options are tested only
 * after the walk, so those options may come in any order. Number fields go through ReadNumber,
 * which refuses trailing characters. A bad argument comes back as the Refuse action with a
 * message, not as an exception.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/VideoEncoder.h"

namespace {
// The messages in ReadSize and the help text spell these limits out by hand, so a change here has
// to be made there too.
constexpr int MinWidth = 160, MinHeight = 120, MaxWidth = 3840, MaxHeight = 2160;
// 1440, a day; the refusal of --max-length and the help text repeat the number.
constexpr int MaxMinutes = 24 * 60;

// A whole number, all of Text and nothing else.
template <typename Number>
bool ReadNumber(std::string_view Text, Number& Value) {
  // from_chars skips no blanks and takes no plus sign, and it stops at the first character that
  // does not fit. "12a" therefore stores 12 in Value and still returns false, so Value counts only
  // when the result is true.
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Error == std::errc() && End == Text.data() + Text.size() && !Text.empty();
}

}  // namespace

// Reads "65", "1:05" or "1:02:03.5" into milliseconds and gives nullopt for anything else. Each
// part is folded into the sum so far: 1:02:03.5 goes 1, 62, 3723 seconds, then 3723000 ms, then
// 3723500 ms. An empty part, as in "1:" or ".5", fails in ReadNumber.
std::optional<int64_t> ReadPlayTime(const std::string& Text) {
  // Up to three parts: hours, minutes, seconds; the last may have a fraction of up to three digits.
  int64_t Ms = 0;
  size_t At = 0;
  for (int Part = 0;; ++Part) {
    const size_t Colon = Text.find(':', At);
    const bool Last = Colon == std::string::npos;
    // A colon after the third part would start a fourth.
    if (Part == 2 && !Last) return std::nullopt;
    const std::string_view Field = std::string_view(Text).substr(At, Last ? std::string::npos : Colon - At);
    const size_t Dot = Field.find('.');
    uint32_t Whole = 0;
    // The first part as large as it comes (a day of seconds or more), the others below 60.
    if (!ReadNumber(Field.substr(0, Dot), Whole) || Whole > 1'000'000 || (Part > 0 && Whole > 59))
      return std::nullopt;
    // The sum moves up one unit, hours to minutes or minutes to seconds, before the new part is
    // added. With the first part at most 1,000,000 the result stays far inside 64 bits, even in
    // milliseconds.
    Ms = Ms * 60 + Whole;
    if (!Last) {
      // Only the seconds may have a fraction, so "1.5:00" is refused.
      if (Dot != std::string_view::npos) return std::nullopt;
      At = Colon + 1;
      continue;
    }
    Ms *= 1000;
    if (Dot != std::string_view::npos) {
      // The digits are checked first because stoi would also accept a sign or leading blanks, and
      // would throw on text without a number.
      const std::string_view Fraction = Field.substr(Dot + 1);
      if (Fraction.empty() || Fraction.size() > 3 ||
          Fraction.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
      // Zeros on the right make the fraction three digits long, so ".5" adds 500 ms and ".05" adds
      // 50.
      Ms += std::stoi(std::string(Fraction) + std::string(3 - Fraction.size(), '0'));
    }
    return Ms;
  }
}

// Writes minutes and seconds, without hours: 65000 gives "1:05" and 3723500 gives "62:03.500".
// ReadPlayTime reads both back to the same value, since its first part may exceed 59. A negative
// time is shown as "0:00".
std::string PlayTimeText(int64_t Ms) {
  Ms = std::max<int64_t>(0, Ms);
  char Text[48];
  const int64_t Seconds = Ms / 1000;
  int Length =
      std::snprintf(Text, sizeof Text, "%lld:%02lld", (long long)(Seconds / 60), (long long)(Seconds % 60));
  // The milliseconds overwrite the terminating zero of the first text, and appear only when there
  // are any.
  if (Ms % 1000 != 0)
    std::snprintf(Text + Length, sizeof Text - size_t(Length), ".%03lld", (long long)(Ms % 1000));
  return Text;
}

namespace {

// "WxH" within the range, both even (the video's colour planes are half the size).
std::string ReadSize(const std::string& Text, TRecordOptions& Options) {
  // The first "x" divides the text, so in "1280x720x3" the height is "720x3" and is refused.
  const size_t X = Text.find('x');
  int Width = 0, Height = 0;
  if (X == std::string::npos || !ReadNumber(std::string_view(Text).substr(0, X), Width) ||
      !ReadNumber(std::string_view(Text).substr(X + 1), Height))
    return "The size \"" + Text + "\" is not written as WIDTHxHEIGHT, e.g. 1280x720";
  if (Width < MinWidth || Width > MaxWidth || Height < MinHeight || Height > MaxHeight)
    return "The size " + Text + " is out of range: from 160x120 up to 3840x2160";
  if (Width % 2 != 0 || Height % 2 != 0) return "The size " + Text + " must have an even width and height";
  // Written only after all checks, so a refused size leaves Options as it was. The empty string
  // returned below means success.
  Options.Width = Width;
  Options.Height = Height;
  return {};
}
}  // namespace

// An option given twice keeps its last value. The first fault found ends the parsing.
TCommandLine ParseCommandLine(const std::vector<std::string>& Arguments) {
  TCommandLine Line;
  // Returns a copy of Line, in which the options read before the fault are still set; the caller
  // has to look at Action before using the rest.
  auto Refuse = [&](std::string Error) {
    Line.Action = TCommandLine::EAction::Refuse;
    Line.Error = std::move(Error);
    return Line;
  };
  for (size_t I = 0; I < Arguments.size(); ++I) {
    const std::string& Option = Arguments[I];
    if (Option == "--help" || Option == "-h") {
      Line.Action = TCommandLine::EAction::Help;
      return Line;
    }
    if (Option == "--thumbnail") {
      // Alone, as a file manager's thumbnailer runs it: the demo, the picture, its size.
      uint32_t Size = 0;
      // The count is tested before Arguments[3] is read, which keeps a short command line from
      // reading past the end.
      if (I != 0 || Arguments.size() != 4 || !ReadNumber(std::string_view(Arguments[3]), Size) || Size < 16 ||
          Size > 1024)
        return Refuse("--thumbnail goes alone: --thumbnail DEMO PICTURE.png SIZE, SIZE from 16 to 1024");
      Line.Action = TCommandLine::EAction::Thumbnail;
      Line.ThumbnailDemo = Arguments[1];
      Line.ThumbnailFile = Arguments[2];
      Line.ThumbnailSize = int(Size);
      return Line;
    }
    if (Option == "--check-demo") {
      // Alone, with the demo files after it.
      if (I != 0) return Refuse("--check-demo goes alone, with the demo files after it (see --help)");
      Line.Action = TCommandLine::EAction::CheckDemos;
      Line.CheckDemos.assign(Arguments.begin() + 1, Arguments.end());
      if (Line.CheckDemos.empty()) return Refuse("The option --check-demo needs a demo file (see --help)");
      // An option among the files would otherwise be taken for a demo's name. A single leading
      // dash is let through.
      for (const std::string& File : Line.CheckDemos)
        if (File.rfind("--", 0) == 0)
          return Refuse("--check-demo goes alone, with the demo files after it (see --help)");
      return Line;
    }
    if (Option == "--overwrite" || Option == "--no-overlay") {
      if (Option == "--overwrite")
        Line.Record.Overwrite = true;
      else
        Line.Record.Overlay = false;
      continue;
    }
    // One file that is no option: a demo to play in the window (a file manager opening it).
    if (!Option.empty() && Option[0] != '-' && Arguments.size() == 1) {
      // Action keeps its default. Returning here also avoids the test after the loop, which
      // refuses any arguments left without --record.
      Line.PlayDemo = Option;
      return Line;
    }
    const bool TakesValue = Option == "--record" || Option == "--size" || Option == "--route" ||
                            Option == "--seed" || Option == "--max-length" || Option == "--demo" ||
                            Option == "--from" || Option == "--to";
    if (!TakesValue) return Refuse("Unknown option \"" + Option + "\" (see --help)");
    if (I + 1 >= Arguments.size()) return Refuse("The option " + Option + " needs a value (see --help)");
    // Steps over the value so that the loop does not read it as an option. It is taken as it
    // stands, even if it begins with dashes.
    const std::string& Value = Arguments[++I];
    if (Option == "--record") {
      Line.Action = TCommandLine::EAction::Record;
      Line.Record.FileName = Value;
    } else if (Option == "--size") {
      if (std::string Error = ReadSize(Value, Line.Record); !Error.empty()) return Refuse(Error);
    } else if (Option == "--route") {
      Line.Record.RouteFile = Value;
    } else if (Option == "--demo") {
      Line.Record.DemoFile = Value;
    } else if (Option == "--from" || Option == "--to") {
      const std::optional<int64_t> Ms = ReadPlayTime(Value);
      if (!Ms) return Refuse("The time \"" + Value + "\" of " + Option + " is not a time such as 1:05 or 65");
      (Option == "--from" ? Line.Record.FromMs : Line.Record.ToMs) = Ms;
    } else if (Option == "--max-length") {
      int Minutes = 0;
      if (!ReadNumber(std::string_view(Value), Minutes) || Minutes < 1 || Minutes > MaxMinutes)
        return Refuse("The length \"" + Value + "\" is not a whole number of minutes from 1 to 1440");
      // At most 86400, for 1440 minutes.
      Line.Record.MaxSeconds = Minutes * 60;
    } else {
      // This last branch is --seed only because TakesValue admits no other name; a new option with
      // a value needs a branch of its own above.
      uint32_t Seed = 0;
      if (!ReadNumber(std::string_view(Value), Seed))
        return Refuse("The seed \"" + Value + "\" is not a whole number from 0 to 4294967295");
      Line.Record.Seed = Seed;
    }
  }
  // Without arguments this is passed over and the default action is returned.
  if (Line.Action != TCommandLine::EAction::Record && Arguments.size() > 0)
    return Refuse(
        "--size, --route, --seed, --demo, --from, --to, --max-length, --overwrite and --no-overlay go with "
        "--record FILE "
        "(see --help)");
  if (!Line.Record.DemoFile.empty() && Line.Record.Seed)
    return Refuse("--seed does not go with --demo: the demo holds its seed");
  // Tests whether the times were given, not their values, so "--from 0" without a demo is refused
  // too.
  if (Line.Record.DemoFile.empty() && (Line.Record.FromMs || Line.Record.ToMs))
    return Refuse("--from and --to go with --demo: they name a part of the demo (see --help)");
  // Without --from the part starts at 0, so "--to 0" is refused. "--from 1:05 --to 65" is refused
  // as well, both being 65000 ms.
  if (Line.Record.ToMs && *Line.Record.ToMs <= Line.Record.FromMs.value_or(0))
    return Refuse(Line.Record.FromMs ? "--to must come after --from: nothing lies between them"
                                     : "--to must come after the demo's start: nothing lies before it");
  // Settles the format by the file name during parsing, so an unsuitable extension is reported
  // before any recording starts.
  if (Line.Action == TCommandLine::EAction::Record && !VideoContainerFor(Line.Record.FileName))
    return Refuse("Cannot record \"" + Line.Record.FileName +
                  "\": the file name must end in .mp4, .mkv or .webm");
  return Line;
}

// The ranges and defaults are plain text here and have to follow the checks above when those
// change. Adjacent literals join without a break, so each printed line needs its own "\n".
std::string CommandLineHelp() {
  return "Usage: virelune [--record FILE [--size WxH] [--route PATH] [--seed N] [--max-length MINUTES]\n"
         "                 [--overwrite] [--no-overlay]]\n"
         "       virelune --record FILE --demo DEMO [--route PATH] [--from TIME] [--to TIME]\n"
         "                 [--size WxH] [--max-length MINUTES] [--overwrite] [--no-overlay]\n"
         "       virelune DEMO\n"
         "       virelune --check-demo DEMO...\n"
         "       virelune --thumbnail DEMO PICTURE.png SIZE\n"
         "\n"
         "Without options, opens the window; with a demo file, opens the window and plays the demo.\n"
         "\n"
         "  --record FILE  flies the route from its first checkpoint and records the flight to FILE, "
         "offscreen,\n"
         "                 50 frames a second, until one second after the route's last checkpoint; the\n"
         "                 extension chooses the format: .mp4 (H.264), .mkv or .webm (VP9). Ctrl+C stops\n"
         "                 it and keeps what was recorded as FILE with \"-partial\" before the extension\n"
         "                 (and a number after it when that name is taken). An existing FILE is refused.\n"
         "  --size WxH     the video's size, from 160x120 up to 3840x2160, even numbers (default 1280x720)\n"
         "  --route PATH   the route file to fly (default: the route file F4 loads); with --demo, the\n"
         "                 route of the camera that films the demo, flown from its first checkpoint at the\n"
         "                 part's start and staying at its last (default: the demo's own eyes)\n"
         "  --seed N       the seed of the random numbers (targets, effects): the same route, seed and size\n"
         "                 make the same video (default: from the clock)\n"
         "  --demo DEMO    renders the demo (a .vdemo file that F9 recorded) instead of a route's flight,\n"
         "                 on the demo's own order of ticks and frames, until its end\n"
         "  --from TIME, --to TIME  with --demo, renders that part of it alone (TIME as 1:05 or 65), the\n"
         "                 frames a whole rendering has there; --from alone to the end, --to alone from\n"
         "                 the start\n"
         "  --max-length MINUTES  the longest video, from 1 to 1440 minutes (default 60): past it the\n"
         "                 recording ends and is kept as a partial one\n"
         "  --overwrite    replaces an existing FILE\n"
         "  --no-overlay   the scene alone, without the heading, position, frame time and score\n"
         "  --check-demo DEMO...  replays each demo without a window, as fast as it goes, and prints one\n"
         "                 line for each: \"ok\" with its length, or where it went its own way and what\n"
         "                 differed first; the status is 0 when all replay to their digests, 1 otherwise\n"
         "  --thumbnail DEMO PICTURE.png SIZE  writes a picture of the demo a third of the way in, SIZE\n"
         "                 pixels wide, for the file manager; status 1 and no picture for a damaged demo\n"
         "  --help         shows this text\n";
}
