#include "app/FlightRecorder.h"

#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <vector>

#include "app/ProgramObjects.h"
#include "app/RouteFiles.h"
#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "camera/cCamera.h"
#include "platform/TextLinesFile.h"
#include "platform/VideoEncoder.h"
#include "render/OpenGL.h"
#include "render/Random.h"

namespace {
volatile std::sig_atomic_t StopSignal = 0;

void OnStopSignal(int Signal) {
  StopSignal = Signal;
}

// Ctrl+C and the end signal stop the recording between two frames, while this object lives.
class TStopSignals {
 public:
  TStopSignals() {
    StopSignal = 0;
    struct sigaction Action {};
    Action.sa_handler = OnStopSignal;
    sigemptyset(&Action.sa_mask);
    for (int I = 0; I < 2; ++I) ::sigaction(kSignals[I], &Action, &FOld[I]);
  }
  ~TStopSignals() {
    for (int I = 0; I < 2; ++I) ::sigaction(kSignals[I], &FOld[I], nullptr);
  }
  TStopSignals(const TStopSignals&) = delete;
  TStopSignals& operator=(const TStopSignals&) = delete;

 private:
  static constexpr int kSignals[2] = {SIGINT, SIGTERM};
  struct sigaction FOld[2]{};
};

// "clip.mp4" becomes "clip-partial.mp4", in the same folder.
std::string PartialName(const std::string& FileName) {
  const size_t Dot = FileName.rfind('.');
  const size_t Slash = FileName.rfind('/');
  if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return FileName + "-partial";
  return FileName.substr(0, Dot) + "-partial" + FileName.substr(Dot);
}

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
  explicit TProgress(std::FILE* Report) : FReport(Report), FTerminal(::isatty(::fileno(Report)) == 1) {}

  void Show(int64_t Frames, int Passed, int Checkpoints, bool Last = false) {
    if (!Last && Frames % (FTerminal ? 5 : VideoFramesPerSecond) != 0) return;
    const double Seconds = std::chrono::duration<double>(Clock::now() - FStart).count();
    std::fprintf(FReport, "%s%lld frames, checkpoint %d of %d, %.1f frames/s, %s of video%s",
                 FTerminal ? "\r" : "", (long long)Frames, Passed, Checkpoints,
                 Seconds > 0 ? double(Frames) / Seconds : 0.0, VideoLength(Frames).c_str(),
                 FTerminal && !Last ? "  " : "\n");
    std::fflush(FReport);
  }

 private:
  using Clock = std::chrono::steady_clock;
  std::FILE* FReport;
  bool FTerminal;
  Clock::time_point FStart = Clock::now();
};

// The route to fly, loaded into the camera; throws with the route file's own message.
void LoadFlight(const TRecordOptions& Options) {
  const std::string FileName = Options.RouteFile.empty() ? DefaultRouteFileName() : Options.RouteFile;
  // A named file must exist: reading it says why it cannot be read.
  if (!Options.RouteFile.empty() && !FileExists(FileName)) (void)ReadTextLines(FileName);
  LoadRouteFile(*Camera, FileName);
  if (Camera->Route.empty())
    throw std::runtime_error("The route file \"" + FileName + "\" holds no checkpoints");
}
}  // namespace

TRecordResult RecordFlight(const TRecordOptions& Options, std::FILE* Report) {
  TRecordResult Result;
  TStopSignals Signals;
  // In a video every frame lasts the same; the overlay shows that instead of the time drawing took.
  TMainForm Form(TFormOptions{.StartFrameTimer = false,
                              .Offscreen = QSize(Options.Width, Options.Height),
                              .FixedFrameTimeMs = 1000.0 / VideoFramesPerSecond});
  if (Options.Seed) SeedRandom(*Options.Seed);
  Form.setAttribute(Qt::WA_DontShowOnScreen);
  Form.show();
  try {
    if (!Camera) throw std::runtime_error("Unable to create an OpenGL rendering context.");
    LoadFlight(Options);
    TVideoEncoder Video(Options.FileName, Options.Width, Options.Height, VideoFramesPerSecond);
    Camera->PlayRoute();

    const int Checkpoints = int(Camera->Route.size());
    int Passed = 0;
    TProgress Progress(Report);
    std::vector<uint8_t> Pixels(size_t(Options.Width) * size_t(Options.Height) * 4);
    while (StopSignal == 0) {
      Form.TimerCallback();
      Form.TimerCallback();
      QCoreApplication::sendPostedEvents(&Form, WM_FRAME);
      Form.OpenGLPanel->MakeCurrent();
      glReadPixels(0, 0, Options.Width, Options.Height, GL_RGBA, GL_UNSIGNED_BYTE, Pixels.data());
      Video.AddFrame(Pixels.data());
      const int64_t Frames = ++Result.FramesWritten;
      // Past the last checkpoint, the next step starts the route over.
      Passed = std::max(Passed, std::min(Camera->RoutePtr, Checkpoints));
      if (Result.FlightFrames == 0 && Camera->RoutePtr >= Checkpoints) Result.FlightFrames = Frames;
      Progress.Show(Frames, Passed, Checkpoints);
      if (Result.FlightFrames > 0 && Frames >= Result.FlightFrames + VideoFramesPerSecond) break;
    }
    Progress.Show(Result.FramesWritten, Passed, Checkpoints, true);
    if (StopSignal != 0) {
      Result.SavedAs = PartialName(Options.FileName);
      Video.Finish(Result.SavedAs);
      Result.Status = 128 + StopSignal;
      std::fprintf(Report, "Stopped: %s of video kept as %s\n", VideoLength(Result.FramesWritten).c_str(),
                   Result.SavedAs.c_str());
    } else {
      Video.Finish(Options.FileName);
      Result.SavedAs = Options.FileName;
      std::fprintf(Report, "Recorded %s: %s of video\n", Options.FileName.c_str(),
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
