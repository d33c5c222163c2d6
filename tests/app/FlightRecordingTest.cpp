// Recording a route's flight to a video: its length, its pictures, its repeatability and its refusals.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTest>

#include "app/FlightRecorder.h"
#include "app/ProgramObjects.h"
#include "app/RouteFiles.h"
#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "app/uHrpc.h"
#include "camera/cCamera.h"
#include "platform/ResourceStore.h"
#include "scene/cLand.h"
#include "sim/TSimulation.h"
#include "tests/platform/TemporaryFolder.h"
#include "tests/platform/VideoReader.h"

namespace {

// Two checkpoints ahead of the start pose: a flight of a few seconds.
constexpr char kShortRoute[] =
    "1;0.0;-1700.0;500.0;0.0;-1400.0;480.0;0.0;-3.0\n"
    "2;200.0;-1500.0;420.0;300.0;-1200.0;400.0;20.0;-3.0\n";

void WriteFile(const std::string& FileName, const std::string& Text) {
  std::ofstream(FileName, std::ios::binary) << Text;
}

std::string BuiltInRoute() {
  const TResource* Route = FindResource("BINARY", "RouteFile");
  return Route ? std::string(Route->Bytes.begin(), Route->Bytes.end()) : std::string();
}

// The window, set up as a recording sets up its offscreen form, flying the same route. Frame events are
// driven by hand, two ticks each, as a recording drives them. Without DrawScene the frames only clear the
// picture: the flight is the same, drawn faster.
class TWindowFlight {
 public:
  TWindowFlight(const std::string& RouteFile, uint32_t Seed, QSize Size, bool DrawScene = true)
      : FForm(TFormOptions{.StartFrameTimer = false,
                           .DrawScene = DrawScene,
                           .FixedFrameTimeMs = 1000.0 / VideoFramesPerSecond,
                           .Overlay = EOverlay::WithoutHint,
                           .Seed = Seed}) {
    FForm.resize(Size);
    FForm.show();
    Exposed = QTest::qWaitForWindowExposed(&FForm) && FForm.HRTimer.Started;
    if (!Exposed) return;
    LoadRouteFile(Camera(), RouteFile);
    Camera().PlayRoute();
  }
  void Frame() { FForm.StepFrame(); }
  // Frames until playback passes the last checkpoint.
  int64_t FlightFrames() {
    int64_t Frames = 0;
    while (Camera().RouteProgress() < int(Camera().Route.size()) && Frames < 100000) {
      Frame();
      ++Frames;
    }
    return Frames;
  }
  QImage Picture() { return FForm.OpenGLPanel->GrabFramebuffer().convertToFormat(QImage::Format_RGB888); }
  cCamera& Camera() { return FForm.Sim().Camera; }
  cLand& Land() { return FForm.Sim().Land; }

  bool Exposed = false;

 private:
  TMainForm FForm;
};

// The program, started with Arguments; its standard error is read as it comes.
class TProgram {
 public:
  explicit TProgram(const QStringList& Arguments, const QString& SessionManager = QString()) {
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    if (!SessionManager.isEmpty()) Env.insert("SESSION_MANAGER", SessionManager);
    Env.insert("XDG_RUNTIME_DIR", QString::fromStdString(FRuntime.Path()));  // Qt warns without it
    // Mesa unloads its driver before the exit, and what the driver keeps is then reported as a leak from
    // an unknown module. The recorder's own code is leak-checked in this process, where the driver stays.
    if (Env.contains("ASAN_OPTIONS"))
      Env.insert("ASAN_OPTIONS", Env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    FProcess.setProcessEnvironment(Env);
    FProcess.setReadChannel(QProcess::StandardError);
    FProcess.start(VIRELUNE_PROGRAM, Arguments);
  }
  QProcess& operator*() { return FProcess; }
  QProcess* operator->() { return &FProcess; }

 private:
  TemporaryFolder FRuntime;
  QProcess FProcess;
};

TRecordResult Record(const TRecordOptions& Options) {
  return RecordFlight(Options, stderr);
}

// Records as Record does, keeping what the report said, a line each.
TRecordResult Record(const TRecordOptions& Options, std::vector<std::string>& Said) {
  std::FILE* const Report = std::tmpfile();
  if (Report == nullptr) throw std::runtime_error("no temporary file for the report");
  const TRecordResult Result = RecordFlight(Options, Report);
  std::rewind(Report);
  for (char Line[512]; std::fgets(Line, sizeof Line, Report);) Said.emplace_back(Line);
  std::fclose(Report);
  return Result;
}

TEST(FlightRecording, TheBuiltInRouteMakesAVideoOfItsFlightAndOneSecondMore) {
  TemporaryFolder Folder;
  WriteFile(Folder.File("Route.txt"), BuiltInRoute());
  const TRecordResult Result = Record({.FileName = Folder.File("flight.mp4"),
                                       .Width = 160,
                                       .Height = 120,
                                       .RouteFile = Folder.File("Route.txt"),
                                       .Seed = 3});
  ASSERT_EQ(Result.Status, 0);
  EXPECT_EQ(Result.SavedAs, Folder.File("flight.mp4"));

  int64_t FlightFrames = 0;
  {
    TWindowFlight Window(Folder.File("Route.txt"), 3, QSize(400, 300), /*DrawScene=*/false);
    ASSERT_TRUE(Window.Exposed);
    FlightFrames = Window.FlightFrames();
  }
  const TVideoInfo Video = ReadVideo(Folder.File("flight.mp4"));
  EXPECT_GT(FlightFrames, 500);
  EXPECT_EQ(Video.Frames, FlightFrames + VideoFramesPerSecond);
  EXPECT_EQ(Video.Width, 160);
  EXPECT_EQ(Video.Height, 120);
  EXPECT_EQ(Video.Rate.num, VideoFramesPerSecond * Video.Rate.den);
  EXPECT_EQ(Video.Codec, AV_CODEC_ID_H264);
  std::vector<std::string> Names = Folder.Names();
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::string>{"Route.txt", "flight.mp4"})) << "no temporary file left";
}

TEST(FlightRecording, AFrameIsTheWindowsPictureAndTheSameSeedMakesTheSameFrames) {
  TemporaryFolder Folder;
  WriteFile(Folder.File("Route.txt"), kShortRoute);
  const QSize Size(480, 360);
  constexpr int kCompared = 40;  // the frame compared with the window's
  for (const char* Name : {"one.mkv", "two.mkv"})
    ASSERT_EQ(Record({.FileName = Folder.File(Name),
                      .Width = Size.width(),
                      .Height = Size.height(),
                      .RouteFile = Folder.File("Route.txt"),
                      .Seed = 11})
                  .Status,
              0);

  std::vector<std::vector<uint8_t>> Frames;
  const TVideoInfo One =
      ReadVideo(Folder.File("one.mkv"), [&](int, const std::vector<uint8_t>& Rgb) { Frames.push_back(Rgb); });
  EXPECT_EQ(One.Codec, AV_CODEC_ID_VP9);
  ASSERT_GT(One.Frames, kCompared);
  int Different = 0;
  const TVideoInfo Two = ReadVideo(Folder.File("two.mkv"), [&](int Index, const std::vector<uint8_t>& Rgb) {
    Different += Index < int(Frames.size()) && Rgb == Frames[size_t(Index)] ? 0 : 1;
  });
  EXPECT_EQ(Two.Frames, One.Frames);
  EXPECT_EQ(Different, 0) << "frames of the second recording that differ from the first";

  TWindowFlight Window(Folder.File("Route.txt"), 11, Size);
  ASSERT_TRUE(Window.Exposed);
  for (int I = 0; I <= kCompared; ++I) Window.Frame();
  const QImage Picture = Window.Picture();
  ASSERT_EQ(Picture.size(), Size);
  QImage Decoded(Frames[kCompared].data(), Size.width(), Size.height(), Size.width() * 3,
                 QImage::Format_RGB888);
  Decoded.save(TEST_OUTPUT_DIR "/recorded-frame.png");
  Picture.save(TEST_OUTPUT_DIR "/recorded-frame-window.png");
  // The encoder's loss: small on average, and no pixel far off but at sharp edges.
  int64_t Sum = 0, Far = 0;
  for (int y = 0; y < Size.height(); ++y)
    for (int x = 0; x < Size.width(); ++x) {
      const QColor A = Picture.pixelColor(x, y), B = Decoded.pixelColor(x, y);
      const int D =
          std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue());
      Sum += D;
      Far += D > 96 ? 1 : 0;
    }
  const double Mean = double(Sum) / (3.0 * Size.width() * Size.height());
  EXPECT_LT(Mean, 3.0) << "mean difference per channel";
  EXPECT_LT(Far, Size.width() * Size.height() / 100) << "pixels far off";
  int Bright = 0;
  for (int y = 0; y < Size.height(); ++y)
    for (int x = 0; x < Size.width(); ++x) Bright += Picture.pixelColor(x, y).value() > 60 ? 1 : 0;
  EXPECT_GT(Bright, Size.width() * Size.height() / 4) << "the window drew the room";
}

// The program itself, asked to record: each bad input is one line on standard error, a status that is
// not 0, and nothing under the asked name.
TEST(FlightRecording, BadInputGetsItsMessageAndWritesNothing) {
  TemporaryFolder Folder;
  WriteFile(Folder.File("damaged.txt"), "1;0;-1700;500;0;-1400;x480;0;-3\n");
  WriteFile(Folder.File("empty.txt"), "");
  const std::string Video = Folder.File("clip.mp4");
  struct BadCase {
    std::vector<std::string> Arguments;
    std::string Message;
    int Status = 1;  // 2 for a bad option
  };
  const BadCase kCases[] = {
      {{"--record", Folder.File("clip.avi")}, "the file name must end in .mp4, .mkv or .webm", 2},
      {{"--record", Video, "--size", "640by480"}, "is not written as WIDTHxHEIGHT", 2},
      {{"--record", Video, "--size", "100x100"}, "is out of range: from 160x120 up to 3840x2160", 2},
      {{"--record", Video, "--size", "4000x2000"}, "is out of range", 2},
      {{"--record", Video, "--seed", "-1"}, "is not a whole number", 2},
      {{"--record"}, "needs a value", 2},
      {{"--size", "320x240"}, "go with --record FILE", 2},
      {{"--record", Video, "--route", Folder.File("missing.txt")},
       "missing.txt\". No such file or directory"},
      {{"--record", Video, "--route", Folder.File("damaged.txt")},
       "'x480' is not a valid floating point value"},
      {{"--record", Video, "--route", Folder.File("empty.txt")}, "holds no checkpoints"},
      {{"--record", Folder.File("no-such-folder/clip.mp4"), "--route", Folder.File("damaged.txt")},
       "not a valid"},
      {{"--record", "/proc/clip.webm", "--route", Folder.File("empty.txt")}, "holds no checkpoints"},
      // A demo filmed from a route that cannot be flown.
      {{"--record", Video, "--demo", DEMO_FIXTURES "/shots-and-hits.vdemo", "--route",
        Folder.File("damaged.txt")},
       "'x480' is not a valid floating point value"},
      {{"--record", Video, "--demo", DEMO_FIXTURES "/shots-and-hits.vdemo", "--route",
        Folder.File("missing.txt")},
       "missing.txt\". No such file or directory"},
  };
  for (const BadCase& Case : kCases) {
    QStringList Arguments;
    for (const std::string& A : Case.Arguments) Arguments << QString::fromStdString(A);
    TProgram Program(Arguments);
    ASSERT_TRUE(Program->waitForFinished(60000));
    const QString Error = QString::fromUtf8(Program->readAllStandardError()).trimmed();
    EXPECT_EQ(Program->exitStatus(), QProcess::NormalExit) << Arguments.join(' ').toStdString();
    EXPECT_EQ(Program->exitCode(), Case.Status) << Arguments.join(' ').toStdString();
    EXPECT_TRUE(Error.contains(QString::fromStdString(Case.Message)))
        << Arguments.join(' ').toStdString() << ": " << Error.toStdString();
    EXPECT_EQ(Error.count('\n'), 0) << "one line: " << Error.toStdString();
    EXPECT_FALSE(std::filesystem::exists(Video)) << Arguments.join(' ').toStdString();
  }
  std::vector<std::string> Names = Folder.Names();
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::string>{"damaged.txt", "empty.txt"}));
}

// A folder that cannot be written: the encoder's own message, and nothing left behind.
TEST(FlightRecording, AFolderThatCannotBeWrittenIsNamed) {
  TemporaryFolder Folder;
  WriteFile(Folder.File("Route.txt"), kShortRoute);
  TProgram Program({"--record", QString::fromStdString(Folder.File("none/clip.mp4")), "--route",
                    QString::fromStdString(Folder.File("Route.txt"))});
  ASSERT_TRUE(Program->waitForFinished(60000));
  const QString Error = QString::fromUtf8(Program->readAllStandardError()).trimmed();
  EXPECT_EQ(Program->exitCode(), 1);
  EXPECT_TRUE(Error.endsWith("none/clip.mp4\": the folder cannot be written (No such file or directory)"))
      << Error.toStdString();
  EXPECT_EQ(Error.count('\n'), 0) << Error.toStdString();
  EXPECT_EQ(Folder.Names(), (std::vector<std::string>{"Route.txt"}));
}

// A recording is no part of the desktop's session: registered with its manager, it would be asked to save
// at logout and, running no event loop, would hold the logout up without an answer.
TEST(FlightRecording, ARecordingStaysOutOfTheDesktopsSession) {
  TemporaryFolder Folder;
  const std::string Socket = Folder.File("session-manager");
  const int Manager = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Manager, 0);
  const auto CloseManager = qScopeGuard([Manager] { ::close(Manager); });
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  ASSERT_LT(Socket.size(), sizeof Address.sun_path);
  Socket.copy(Address.sun_path, Socket.size());
  ASSERT_EQ(::bind(Manager, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
  ASSERT_EQ(::listen(Manager, 4), 0);
  TProgram Program({"--record", QString::fromStdString(Folder.File("none/clip.mp4"))},
                   QString("local/%1:%2").arg(QSysInfo::machineHostName(), QString::fromStdString(Socket)));
  ASSERT_TRUE(Program->waitForFinished(30000)) << "held up by the session manager";
  EXPECT_EQ(Program->exitCode(), 1) << "the folder that cannot be written, after the toolkit's start";
  pollfd Waiting{Manager, POLLIN, 0};
  EXPECT_EQ(::poll(&Waiting, 1, 0), 0) << "the recording called on the session manager";
}

// Ctrl+C stops a recording: what was recorded is a finished video under the "-partial" name.
TEST(FlightRecording, CtrlCKeepsAPartialVideoUnderAFreeName) {
  TemporaryFolder Folder;
  WriteFile(Folder.File("Route.txt"), BuiltInRoute());
  WriteFile(Folder.File("clip-partial.webm"), "an earlier partial video");
  TProgram Program({"--record", QString::fromStdString(Folder.File("clip.webm")), "--size", "160x120",
                    "--route", QString::fromStdString(Folder.File("Route.txt"))});
  ASSERT_TRUE(Program->waitForStarted(10000));
  // Not a terminal: a plain line for each second of video.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Program->canReadLine() || Program->state() != QProcess::Running; },
                              60000));
  const QString Progress = QString::fromUtf8(Program->readLine());
  EXPECT_TRUE(Progress.startsWith("50 frames, checkpoint ")) << Progress.toStdString();
  EXPECT_TRUE(Progress.contains(" of 18, ") && Progress.contains("00:01.00 of video"))
      << Progress.toStdString();
  ASSERT_EQ(Program->state(), QProcess::Running) << Program->readAllStandardError().toStdString();
  ASSERT_GT(Program->processId(), 0);
  ::kill(pid_t(Program->processId()), SIGINT);
  ASSERT_TRUE(Program->waitForFinished(60000));
  EXPECT_EQ(Program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Program->exitCode(), 128 + SIGINT);
  const QString Said = QString::fromUtf8(Program->readAllStandardError());
  EXPECT_TRUE(Said.contains("Stopped: ") && Said.contains("clip-partial-2.webm")) << Said.toStdString();
  EXPECT_FALSE(std::filesystem::exists(Folder.File("clip.webm")));
  EXPECT_EQ(ReadBytes(Folder.File("clip-partial.webm")), "an earlier partial video");
  const TVideoInfo Partial = ReadVideo(Folder.File("clip-partial-2.webm"));
  EXPECT_GE(Partial.Frames, VideoFramesPerSecond);
  EXPECT_EQ(Partial.Codec, AV_CODEC_ID_VP9);
}

// A video of the asked name is the user's: refused with a word, replaced only when asked.
TEST(FlightRecording, AnExistingFileIsReplacedOnlyWithOverwrite) {
  TemporaryFolder Folder;
  WriteFile(Folder.File("Route.txt"), kShortRoute);
  const std::string Video = Folder.File("clip.mp4");
  WriteFile(Video, "the user's own video");
  TProgram Program({"--record", QString::fromStdString(Video), "--size", "160x120", "--route",
                    QString::fromStdString(Folder.File("Route.txt"))});
  ASSERT_TRUE(Program->waitForFinished(60000));
  EXPECT_EQ(Program->exitCode(), 1);
  EXPECT_EQ(QString::fromUtf8(Program->readAllStandardError()).trimmed().toStdString(),
            "The file \"" + Video + "\" already exists; add --overwrite to replace it");
  EXPECT_EQ(ReadBytes(Video), "the user's own video");
  EXPECT_EQ(Folder.Names().size(), 2u) << "nothing else written";

  const TRecordResult Result = Record({.FileName = Video,
                                       .Width = 160,
                                       .Height = 120,
                                       .RouteFile = Folder.File("Route.txt"),
                                       .Overwrite = true});
  ASSERT_EQ(Result.Status, 0);
  EXPECT_EQ(Result.SavedAs, Video);
  EXPECT_EQ(ReadVideo(Video).Frames, Result.FramesWritten);
}

// A route whose last checkpoint is never passed (a valid number, far outside the room) does not record
// until the disk is full: at the longest length the video is kept as a partial one, and the status and the
// last line say so. Two seconds stand for the command line's whole minutes.
TEST(FlightRecording, AFlightThatNeverEndsStopsAtTheLongestLength) {
  TemporaryFolder Folder;
  WriteFile(Folder.File("Route.txt"), std::string(kShortRoute) + "3;1e9;0;500;0;0;480;0;-3\n");
  std::vector<std::string> Said;
  const TRecordResult Result = Record({.FileName = Folder.File("clip.mp4"),
                                       .Width = 160,
                                       .Height = 120,
                                       .RouteFile = Folder.File("Route.txt"),
                                       .Seed = 1,
                                       .MaxSeconds = 2},
                                      Said);
  EXPECT_EQ(Result.Status, 1);
  EXPECT_EQ(Result.FlightFrames, 0);
  EXPECT_EQ(Result.FramesWritten, 2 * VideoFramesPerSecond);
  EXPECT_EQ(Result.SavedAs, Folder.File("clip-partial.mp4"));
  EXPECT_EQ(ReadVideo(Result.SavedAs).Frames, 2 * VideoFramesPerSecond);
  EXPECT_FALSE(std::filesystem::exists(Folder.File("clip.mp4")));
  ASSERT_FALSE(Said.empty());
  EXPECT_EQ(Said.back(),
            "Stopped at the longest length, 2 seconds, before the route's last checkpoint: 00:02.00 of "
            "video kept as " +
                Result.SavedAs + "\n");
}

// A video's overlay shows the frame time of a video frame from its first frame, never the hint line; with
// no overlay the picture is the scene alone.
TEST(FlightRecording, TheOverlayOfAVideo) {
  {
    TemporaryFolder Folder;
    WriteFile(Folder.File("Route.txt"), kShortRoute);
    TWindowFlight Window(Folder.File("Route.txt"), 5, QSize(320, 240));
    ASSERT_TRUE(Window.Exposed);
    FrameTime = 123;  // left over from a window's frames
    Window.Frame();
    EXPECT_EQ(Window.Land().FrmTimeShw, 1000.0 / VideoFramesPerSecond) << "the first frame's frame time";
    // The shown time is refreshed every 12 frames. Cleared here, it is shown again only by a refresh,
    // which must take a video frame's time, not the measured drawing time (made a slow window's here).
    Window.Land().FrmTimeShw = 0;
    for (int i = 0; i < 100 && Window.Land().FreeCnt < 12; ++i) {
      FrameTime = 123;
      Window.Frame();
    }
    ASSERT_EQ(Window.Land().FreeCnt, 12);
    EXPECT_EQ(Window.Land().FrmTimeShw, 1000.0 / VideoFramesPerSecond) << "the frame time after a refresh";
  }
  TemporaryFolder Folder;
  WriteFile(Folder.File("Route.txt"), kShortRoute);
  std::vector<std::vector<uint8_t>> First;  // the first frame with the overlay, then without
  for (const bool Overlay : {true, false}) {
    const std::string Name = Folder.File(Overlay ? "with.mkv" : "without.mkv");
    ASSERT_EQ(Record({.FileName = Name,
                      .Width = 320,
                      .Height = 240,
                      .RouteFile = Folder.File("Route.txt"),
                      .Seed = 5,
                      .Overlay = Overlay})
                  .Status,
              0);
    ReadVideo(Name, [&](int Index, const std::vector<uint8_t>& Rgb) {
      if (Index == 0) First.push_back(Rgb);
    });
  }
  ASSERT_EQ(First.size(), 2u);
  // Pixels of the overlay's rows (the top 40 and the bottom 12) and of the middle that differ clearly.
  const auto Changed = [&](int Top, int Bottom) {
    int Count = 0;
    for (int y = Top; y < Bottom; ++y)
      for (int x = 0; x < 320; ++x) {
        const size_t I = (size_t(y) * 320 + size_t(x)) * 3;
        Count += std::abs(First[0][I] - First[1][I]) + std::abs(First[0][I + 1] - First[1][I + 1]) +
                     std::abs(First[0][I + 2] - First[1][I + 2]) >
                 96;
      }
    return Count;
  };
  EXPECT_GT(Changed(0, 40), 100) << "the heading, the compass and the position";
  EXPECT_GT(Changed(228, 240), 20) << "the frame time";
  EXPECT_LT(Changed(60, 200), 50) << "the scene itself";
  // No hint line: nothing yellow along the bottom left, where the window shows it.
  int Yellow = 0;
  for (int y = 228; y < 240; ++y)
    for (int x = 0; x < 200; ++x) {
      const size_t I = (size_t(y) * 320 + size_t(x)) * 3;
      Yellow += First[0][I] > 180 && First[0][I + 1] > 180 && First[0][I + 2] < 90;
    }
  EXPECT_EQ(Yellow, 0);
}

// A context that is made but cannot be made current: one line, status 1, nothing written, no crash.
TEST(FlightRecording, AContextThatCannotBeUsedIsReported) {
  TemporaryFolder Folder;
  WriteFile(Folder.File("Route.txt"), kShortRoute);
  RefuseOffscreenContextForTests = true;
  std::vector<std::string> Said;
  const TRecordResult Result = Record({.FileName = Folder.File("clip.mp4"),
                                       .Width = 160,
                                       .Height = 120,
                                       .RouteFile = Folder.File("Route.txt")},
                                      Said);
  RefuseOffscreenContextForTests = false;
  EXPECT_EQ(Result.Status, 1);
  EXPECT_EQ(Said, std::vector<std::string>{"Unable to create an OpenGL rendering context.\n"});
  EXPECT_EQ(Folder.Names(), std::vector<std::string>{"Route.txt"});
}

}  // namespace
