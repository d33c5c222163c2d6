#include "app/FlightRecorder.h"

#include <pthread.h>
#include <unistd.h>
#include <QImage>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/ProgramObjects.h"
#include "app/RouteFiles.h"
#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "camera/cCamera.h"
#include "demo/DemoFile.h"
#include "demo/DemoPlayer.h"
#include "platform/FileNames.h"
#include "platform/TextLinesFile.h"
#include "platform/VideoEncoder.h"
#include "sim/TSimulation.h"

namespace {
// Set from a signal handler, which may run on any thread.
std::atomic<int> StopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int Signal) {
  const int SavedErrno = errno;
  StopSignal.store(Signal);
  errno = SavedErrno;
}

// Ctrl+C, the end signal and a hang-up (the terminal closed, or the window that started the recording
// gone) stop the recording between two frames, while this object lives. A parent that runs the recorder
// blocks these signals until now, so that one sent early waits here instead of ending the program before
// it can clean up; it is taken when they are unblocked. A report that nobody reads any more must not end
// the recording before it has kept its video: a closed pipe is a failed write, not the end.
class TStopSignals {
 public:
  TStopSignals() {
    StopSignal = 0;
    struct sigaction Action {};
    Action.sa_handler = OnStopSignal;
    sigemptyset(&Action.sa_mask);
    for (size_t I = 0; I < std::size(kSignals); ++I) ::sigaction(kSignals[I], &Action, &FOld[I]);
    struct sigaction Ignore {};
    Ignore.sa_handler = SIG_IGN;
    sigemptyset(&Ignore.sa_mask);
    ::sigaction(SIGPIPE, &Ignore, &FOldPipe);
    sigset_t Stops;
    sigemptyset(&Stops);
    for (const int Signal : kSignals) sigaddset(&Stops, Signal);
    ::pthread_sigmask(SIG_UNBLOCK, &Stops, &FOldMask);
  }
  ~TStopSignals() {
    ::pthread_sigmask(SIG_SETMASK, &FOldMask, nullptr);
    ::sigaction(SIGPIPE, &FOldPipe, nullptr);
    for (size_t I = 0; I < std::size(kSignals); ++I) ::sigaction(kSignals[I], &FOld[I], nullptr);
  }
  TStopSignals(const TStopSignals&) = delete;
  TStopSignals& operator=(const TStopSignals&) = delete;

 private:
  static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction FOld[3]{};
  struct sigaction FOldPipe {};
  sigset_t FOldMask{};
};

std::string VideoLength(int64_t Frames) {
  const int64_t Hundredths = Frames * 100 / VideoFramesPerSecond;
  char Text[32];
  std::snprintf(Text, sizeof Text, "%02lld:%02lld.%02lld", (long long)(Hundredths / 6000),
                (long long)(Hundredths / 100 % 60), (long long)(Hundredths % 100));
  return Text;
}

// The progress: one line updated in place on a terminal, a line a second of video otherwise.
class TProgress {
 public:
  TProgress(std::FILE* Report, const char* Unit)
      : FReport(Report), FUnit(Unit), FTerminal(::isatty(::fileno(Report)) == 1) {}

  // Passed of Checkpoints: the route's checkpoints, or a demo's seconds.
  void Show(int64_t Frames, int Passed, int Checkpoints, bool Last = false) {
    if (!Last && Frames % (FTerminal ? 5 : VideoFramesPerSecond) != 0) return;
    const double Seconds = std::chrono::duration<double>(Clock::now() - FStart).count();
    std::fprintf(FReport, "%s%lld frames, %s %d of %d, %.1f frames/s, %s of video%s", FTerminal ? "\r" : "",
                 (long long)Frames, FUnit, Passed, Checkpoints, Seconds > 0 ? double(Frames) / Seconds : 0.0,
                 VideoLength(Frames).c_str(), FTerminal && !Last ? "  " : "\n");
    std::fflush(FReport);
  }

 private:
  using Clock = std::chrono::steady_clock;
  std::FILE* FReport;
  const char* FUnit;
  bool FTerminal;
  Clock::time_point FStart = Clock::now();
};

// The route to fly, loaded into the camera; throws with the route file's own message.
void LoadFlight(const TRecordOptions& Options, cCamera& Camera) {
  const std::string FileName = Options.RouteFile.empty() ? DefaultRouteFileName() : Options.RouteFile;
  // A named file must exist: reading it says why it cannot be read.
  if (!Options.RouteFile.empty() && !FileExists(FileName)) (void)ReadTextLines(FileName);
  LoadRouteFile(Camera, FileName);
  if (Camera.Route.empty())
    throw std::runtime_error("The route file \"" + FileName + "\" holds no checkpoints");
}
}  // namespace

std::string LengthInWords(int Seconds) {
  const bool Minutes = Seconds % 60 == 0;
  const int Count = Minutes ? Seconds / 60 : Seconds;
  return std::to_string(Count) + (Minutes ? " minute" : " second") + (Count == 1 ? "" : "s");
}

TRecordResult RecordFlight(const TRecordOptions& Options, std::FILE* Report) {
  TRecordResult Result;
  // A user's file is never replaced unless asked.
  if (!Options.Overwrite && FileExists(Options.FileName)) {
    std::fprintf(Report, "The file \"%s\" already exists; add --overwrite to replace it\n",
                 Options.FileName.c_str());
    Result.Status = 1;
    return Result;
  }
  // A demo that cannot be read changes nothing.
  std::optional<TDemo> Demo;
  if (!Options.DemoFile.empty()) {
    try {
      Demo = ReadDemoFile(Options.DemoFile);
    } catch (const std::exception& Error) {
      std::fprintf(Report, "%s\n", Error.what());
      Result.Status = 1;
      return Result;
    }
    // A part outside the demo is a bad option, as the command line's.
    const int64_t LengthMs = Demo->Ticks * Demo->TickMs;
    for (const auto& [Time, Option] : {std::pair{Options.FromMs, "--from"}, std::pair{Options.ToMs, "--to"}})
      if (Time && (*Time > LengthMs || (*Time == LengthMs && Option == std::string("--from")))) {
        std::fprintf(Report, "The time %s of %s is outside the demo, which lasts %s\n",
                     PlayTimeText(*Time).c_str(), Option, PlayTimeText(LengthMs).c_str());
        Result.Status = 2;
        return Result;
      }
  }
  // The video frames of a whole rendering the part holds: from FromFrame on, before ToFrame.
  const int64_t FrameMs = 1000 / VideoFramesPerSecond;
  const int64_t FromFrame = Options.FromMs.value_or(0) / FrameMs;
  const std::optional<int64_t> ToFrame =
      Options.ToMs ? std::optional<int64_t>((*Options.ToMs + FrameMs - 1) / FrameMs) : std::nullopt;
  TStopSignals Signals;
  // In a video every frame lasts the same; the overlay shows that instead of the time drawing took.
  TMainForm Form(TFormOptions{.StartFrameTimer = false,
                              .Offscreen = QSize(Options.Width, Options.Height),
                              .FixedFrameTimeMs = 1000.0 / VideoFramesPerSecond,
                              .Overlay = Options.Overlay ? EOverlay::WithoutHint : EOverlay::None,
                              .Seed = Options.Seed});
  Form.setAttribute(Qt::WA_DontShowOnScreen);
  Form.show();
  try {
    // The scene starts once the panel has its context.
    if (!Form.HRTimer.Started) throw std::runtime_error("Unable to create an OpenGL rendering context.");
    cCamera& Camera = Form.Sim().Camera;
    int DemoSeconds = 0;
    std::string CutShort;  // said before the last line, that names the video
    if (Demo) {
      // Filmed from a route: the watcher's camera flies it from the part's start, a frame of its motion in
      // each video frame.
      static_assert(TWatcherCamera::FrameMs * VideoFramesPerSecond == 1000);
      const bool Filmed = !Options.RouteFile.empty();
      if (Filmed) LoadFlight(Options, Form.Watcher().Camera);
      if (Demo->CutShort) CutShort = DemoCutShort(*Demo);
      // Whole seconds of the part, at least one: the progress has a length.
      const int64_t EndFrame = ToFrame.value_or((Demo->Ticks * Demo->TickMs + FrameMs - 1) / FrameMs);
      DemoSeconds = int(std::clamp<int64_t>((EndFrame - FromFrame) / VideoFramesPerSecond, 1, INT32_MAX));
      Form.PlayDemo(std::move(*Demo), Options.DemoFile);
      // The part before --from played unseen, as fast as it goes; the video begins with the picture a
      // whole rendering shows there.
      for (int64_t Frame = 0; Frame < FromFrame && Form.DemoPlaying() && StopSignal == 0; ++Frame)
        if (std::string Message = Form.StepDemo(double(FrameMs), false); !Message.empty())
          throw std::runtime_error(Message);
      if (Filmed) {
        Form.WatchOwnCamera(true);
        Form.Watcher().FlyRoute();
      }
      Form.DrawUndrawnFrame();
    } else {
      LoadFlight(Options, Camera);
      Camera.PlayRoute();
    }
    TVideoEncoder Video(Options.FileName, Options.Width, Options.Height, VideoFramesPerSecond);

    // The progress: the route's checkpoints passed, or the demo's seconds played.
    const int Checkpoints = Demo ? DemoSeconds : int(Camera.Route.size());
    std::string WentItsOwnWay;
    const int64_t MaxFrames = int64_t(Options.MaxSeconds) * VideoFramesPerSecond;
    int Passed = 0;
    TProgress Progress(Report, Demo ? "second" : "checkpoint");
    std::vector<uint8_t> Pixels(size_t(Options.Width) * size_t(Options.Height) * 4);
    while (StopSignal == 0 && Result.FramesWritten < MaxFrames) {
      // A demo's video frame is the frame it last drew after a frame's time of play: where the demo
      // skipped frames, the one before is shown again.
      if (Options.DemoFile.empty())
        Form.StepFrame();
      else if (WentItsOwnWay = Form.StepDemo(1000.0 / VideoFramesPerSecond); !WentItsOwnWay.empty())
        break;
      Form.OpenGLPanel->ReadFrame(Options.Width, Options.Height, Pixels.data());
      Video.AddFrame(Pixels.data());
      const int64_t Frames = ++Result.FramesWritten;
      if (!Options.DemoFile.empty()) {
        if (!Form.DemoPlaying() || (ToFrame && FromFrame + Frames >= *ToFrame))
          Result.FlightFrames = Frames;  // its end, or the part's
        Passed = std::min(Checkpoints, int(Frames / VideoFramesPerSecond));
        Progress.Show(Frames, Passed, Checkpoints);
        if (Result.FlightFrames > 0) break;
        continue;
      }
      // Past the last checkpoint, the next step starts the route over.
      Passed = std::max(Passed, Camera.RouteProgress());
      if (Result.FlightFrames == 0 && Passed == Checkpoints) Result.FlightFrames = Frames;
      Progress.Show(Frames, Passed, Checkpoints);
      if (Result.FlightFrames > 0 && Frames >= Result.FlightFrames + VideoFramesPerSecond) break;
    }
    Progress.Show(Result.FramesWritten, Passed, Checkpoints, true);
    const bool TooLong = StopSignal == 0 && Result.FlightFrames == 0 && WentItsOwnWay.empty();
    if (StopSignal != 0 && Result.FramesWritten == 0) {
      // Stopped before the first frame: an empty video is no use to anyone, and the encoder removes its
      // temporary file.
      Result.Status = 128 + StopSignal;
      std::fprintf(Report, "Stopped before the first frame: nothing was recorded\n");
    } else if (!WentItsOwnWay.empty()) {
      // The frames so far are kept, as for a stop.
      Result.SavedAs = Result.FramesWritten == 0 ? std::string()
                                                 : Video.Finish(WithSuffix(Options.FileName, "-partial"),
                                                                TVideoEncoder::EFinalName::FirstFree);
      Result.Status = 1;
      std::fprintf(Report, "%s\n", WentItsOwnWay.c_str());
      if (!Result.SavedAs.empty())
        std::fprintf(Report, "Stopped: %s of video kept as %s\n", VideoLength(Result.FramesWritten).c_str(),
                     Result.SavedAs.c_str());
    } else if (StopSignal != 0 || TooLong) {
      // What was recorded is kept, under a name of its own that replaces nothing.
      Result.SavedAs =
          Video.Finish(WithSuffix(Options.FileName, "-partial"), TVideoEncoder::EFinalName::FirstFree);
      Result.Status = TooLong ? 1 : 128 + StopSignal;
      if (TooLong)
        std::fprintf(Report, "Stopped at the longest length, %s, before %s: %s of video kept as %s\n",
                     LengthInWords(Options.MaxSeconds).c_str(),
                     Options.DemoFile.empty() ? "the route's last checkpoint" : "the demo's end",
                     VideoLength(Result.FramesWritten).c_str(), Result.SavedAs.c_str());
      else
        std::fprintf(Report, "Stopped: %s of video kept as %s\n", VideoLength(Result.FramesWritten).c_str(),
                     Result.SavedAs.c_str());
    } else {
      Result.SavedAs =
          Video.Finish(Options.FileName, Options.Overwrite ? TVideoEncoder::EFinalName::Replace
                                                           : TVideoEncoder::EFinalName::KeepExisting);
      if (!CutShort.empty()) std::fprintf(Report, "%s\n", CutShort.c_str());
      // The last line names the file written: the window's dialog shows it.
      std::fprintf(Report, "Recorded %s: %s of video\n", Result.SavedAs.c_str(),
                   VideoLength(Result.FramesWritten).c_str());
    }
  } catch (const std::exception& Error) {
    std::fprintf(Report, "%s\n", Error.what());
    Result.Status = 1;
    Result.SavedAs.clear();
  }
  Form.close();
  return Result;
}

int WriteDemoThumbnail(const std::string& DemoFile, const std::string& Png, int Size, std::FILE* Report) {
  try {
    TDemo Demo = ReadDemoFile(DemoFile);
    const int Width = Size & ~1, Height = std::max(8, (Size * 9 / 16) & ~1);
    TMainForm Form(TFormOptions{.StartFrameTimer = false,
                                .Offscreen = QSize(Width, Height),
                                .FixedFrameTimeMs = 1000.0 / VideoFramesPerSecond,
                                .Overlay = EOverlay::None});
    Form.setAttribute(Qt::WA_DontShowOnScreen);
    Form.show();
    if (!Form.HRTimer.Started) throw std::runtime_error("Unable to create an OpenGL rendering context.");
    // The picture a video of the demo shows a third of the way in: video frame K is the picture after K + 1
    // frames' time of play.
    const int64_t Frames = Demo.Ticks * Demo.TickMs / 3 / (1000 / VideoFramesPerSecond);
    Form.PlayDemo(std::move(Demo), DemoFile);
    for (int64_t Frame = 0; Frame <= Frames && Form.DemoPlaying(); ++Frame)
      if (std::string Message = Form.StepDemo(1000.0 / VideoFramesPerSecond, false); !Message.empty())
        throw std::runtime_error(Message);
    Form.DrawUndrawnFrame();
    QImage Picture(Width, Height, QImage::Format_RGBA8888);
    Form.OpenGLPanel->ReadFrame(Width, Height, Picture.bits());
    Form.close();
    // Whole or not at all: written beside its name, then put in its place.
    QSaveFile File(QString::fromStdString(Png));
    if (!File.open(QIODevice::WriteOnly) ||
        !Picture.mirrored().convertToFormat(QImage::Format_RGB888).save(&File, "PNG") || !File.commit())
      throw std::runtime_error("The picture \"" + Png +
                               "\" could not be written: " + File.errorString().toStdString());
    return 0;
  } catch (const std::exception& Error) {
    std::fprintf(Report, "%s\n", Error.what());
    return 1;
  }
}
