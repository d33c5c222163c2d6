// The program's command line, read without a display: what each option asks for, and each refusal.
#include "app/CommandLine.h"
#include "app/FlightRecorder.h"

#include <gtest/gtest.h>

namespace {

using EAction = TCommandLine::EAction;

// One row of the table below: Arguments go to ParseCommandLine as they stand, without a program
// name in front, so an empty list is a start with no arguments.
struct LineCase {
  std::vector<std::string> Arguments;
  EAction Action;
  // Only as many characters as this holds are compared, so a row can leave out the tail of a long
  // message. It is empty in the accepted rows, where the comparison takes no characters and the
  // action alone decides.
  std::string Error;  // the start of the refusal's message
};

// Rows sit on both sides of each limit: a length of 1440 passes while 0 and 1441 are refused.
// Order on the line does not matter, as --overwrite before --record and --to before --from show.
// "0:20" and "20" are the same time, so that part is empty and refused like one that runs
// backwards. A lone demo file opens the window, but beside another option the same name counts as
// an unknown option.
const LineCase kLines[] = {
    {{}, EAction::OpenWindow, ""},
    {{"--help"}, EAction::Help, ""},
    {{"--record", "a.mp4"}, EAction::Record, ""},
    {{"--record", "a.webm", "--overwrite", "--no-overlay", "--max-length", "1440"}, EAction::Record, ""},
    {{"--overwrite", "--record", "a.mkv"}, EAction::Record, ""},
    {{"--record", "a.mp4", "--max-length", "0"}, EAction::Refuse, "The length \"0\" is not a whole number"},
    {{"--record", "a.mp4", "--max-length", "1441"}, EAction::Refuse, "The length \"1441\" is not"},
    {{"--record", "a.mp4", "--max-length", "1e9"}, EAction::Refuse, "The length \"1e9\" is not"},
    {{"--record", "a.mp4", "--max-length"}, EAction::Refuse, "The option --max-length needs a value"},
    {{"--overwrite"},
     EAction::Refuse,
     "--size, --route, --seed, --demo, --from, --to, --max-length, --overwrite and --no-overlay go"},
    {{"--no-overlay"},
     EAction::Refuse,
     "--size, --route, --seed, --demo, --from, --to, --max-length, --overwrite and --no-overlay go"},
    {{"--record", "a.avi"}, EAction::Refuse, "Cannot record \"a.avi\": the file name must end in"},
    {{"--recrod", "a.mp4"}, EAction::Refuse, "Unknown option \"--recrod\""},
    {{"--record", "a.mp4", "--demo", "d.vdemo", "--size", "320x240"}, EAction::Record, ""},
    {{"--record", "a.mp4", "--demo", "d.vdemo", "--seed", "3"},
     EAction::Refuse,
     "--seed does not go with --demo"},
    {{"--route", "r.txt", "--record", "a.mp4", "--demo", "d.vdemo"}, EAction::Record, ""},
    {{"--demo", "d.vdemo"}, EAction::Refuse, "--size, --route, --seed, --demo,"},
    {{"best round.vdemo"}, EAction::OpenWindow, ""},
    {{"--thumbnail", "d.vdemo", "d.png", "256"}, EAction::Thumbnail, ""},
    {{"--thumbnail", "d.vdemo", "d.png", "8"}, EAction::Refuse, "--thumbnail goes alone"},
    {{"--thumbnail", "d.vdemo", "d.png"}, EAction::Refuse, "--thumbnail goes alone"},
    {{"--record", "a.mp4", "--thumbnail", "d.vdemo", "d.png", "256"},
     EAction::Refuse,
     "--thumbnail goes alone"},
    {{"--record", "a.mp4", "--demo", "d.vdemo", "--from", "1:05", "--to", "1:40"}, EAction::Record, ""},
    {{"--record", "a.mp4", "--demo", "d.vdemo", "--to", "0:10", "--from", "0:20"},
     EAction::Refuse,
     "--to must come after --from"},
    {{"--record", "a.mp4", "--demo", "d.vdemo", "--from", "0:20", "--to", "20"},
     EAction::Refuse,
     "--to must"},
    {{"--record", "a.mp4", "--from", "0:20"}, EAction::Refuse, "--from and --to go with --demo"},
    {{"--record", "a.mp4", "--demo", "d.vdemo", "--to", "0"},
     EAction::Refuse,
     "--to must come after the demo's"},
    {{"--record", "a.mp4", "--demo", "d.vdemo", "--from", "1:75"},
     EAction::Refuse,
     "The time \"1:75\" of --from is not a time"},
    {{"best round.vdemo", "--no-overlay"}, EAction::Refuse, "Unknown option \"best round.vdemo\""},
};

TEST(CommandLine, EachOptionAndEachRefusal) {
  for (const LineCase& Case : kLines) {
    const TCommandLine Line = ParseCommandLine(Case.Arguments);
    // The rows have no names, so the joined arguments tell which one failed.
    std::string Shown;
    for (const std::string& Argument : Case.Arguments) Shown += Argument + " ";
    // An expectation rather than an assertion, so one wrong row does not hide the rows after it.
    // The parser's message is printed too, to show why a line was refused unexpectedly.
    EXPECT_EQ(Line.Action, Case.Action) << Shown << Line.Error;
    // A message shorter than the expected start is taken whole by substr and fails the comparison
    // without throwing.
    EXPECT_EQ(Line.Error.substr(0, Case.Error.size()), Case.Error) << Shown;
  }
  // The table checks only actions and messages; the values an accepted line carries are checked
  // from here on, first those that hold when no option is given.
  const TCommandLine Defaults = ParseCommandLine({"--record", "a.mp4"});
  EXPECT_FALSE(Defaults.Record.Overwrite);
  EXPECT_TRUE(Defaults.Record.Overlay);
  // The option counts minutes but the field holds seconds: the default is an hour, 3600, and "5"
  // below becomes 300.
  EXPECT_EQ(Defaults.Record.MaxSeconds, 60 * 60);
  const TCommandLine Asked =
      ParseCommandLine({"--record", "a.mp4", "--overwrite", "--no-overlay", "--max-length", "5"});
  EXPECT_TRUE(Asked.Record.Overwrite);
  EXPECT_FALSE(Asked.Record.Overlay);
  EXPECT_EQ(Asked.Record.MaxSeconds, 5 * 60);
  // The space does not split the name, since it arrives as a single argument.
  EXPECT_EQ(ParseCommandLine({"best round.vdemo"}).PlayDemo, "best round.vdemo");
  // With --record the demo is the recording's source and goes into Record, not into PlayDemo.
  EXPECT_EQ(ParseCommandLine({"--record", "a.mp4", "--demo", "d.vdemo"}).Record.DemoFile, "d.vdemo");
}

// Play times as --from and --to take them, in milliseconds.
TEST(CommandLine, PlayTimes) {
  // Fields count up from the right: "1:02:03" is 3600 + 120 + 3 = 3723 seconds. Seconds may pass
  // 59 only when they stand alone, so "65" is read and "1:60" is not. A fraction belongs to the
  // last field and has at most three digits, down to a millisecond. The optional keeps a refusal
  // apart from "0", which is a valid time.
  const std::pair<const char*, std::optional<int64_t>> kTimes[] = {{"1:05", 65'000},
                                                                   {"65", 65'000},
                                                                   {"0:07.5", 7'500},
                                                                   {"1:02:03", 3'723'000},
                                                                   {"0", 0},
                                                                   {"0:00.125", 125},
                                                                   {"1:60", std::nullopt},
                                                                   {"1.5:00", std::nullopt},
                                                                   {"", std::nullopt},
                                                                   {"1:", std::nullopt},
                                                                   {"-1", std::nullopt},
                                                                   {"1:2:3:4", std::nullopt},
                                                                   {"0.1234", std::nullopt},
                                                                   {"1e3", std::nullopt}};
  for (const auto& [Text, Ms] : kTimes) EXPECT_EQ(ReadPlayTime(Text), Ms) << Text;
}

// The longest length as the report words it.
TEST(CommandLine, TheLongestLengthInWords) {
  struct WordsCase {
    int Seconds;
    const char* Words;
  };
  // Whole minutes are worded as minutes and anything else as seconds, so 90 stays "90 seconds".
  // Hours are not used: 3600 gives "60 minutes". The last row is the longest length --max-length
  // accepts.
  const WordsCase kWords[] = {{1, "1 second"},    {2, "2 seconds"},     {60, "1 minute"},
                              {90, "90 seconds"}, {3600, "60 minutes"}, {1440 * 60, "1440 minutes"}};
  for (const WordsCase& Case : kWords) EXPECT_EQ(LengthInWords(Case.Seconds), Case.Words) << Case.Seconds;
}

}  // namespace
