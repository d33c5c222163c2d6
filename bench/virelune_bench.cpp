// Measures this machine: the frame clock's tick lateness, the cost of one frame and where its time goes, and
// the program's CPU use while it runs.
// Run it under a display (xvfb-run build/virelune_bench); it prints one table.
// "virelune_bench startup real|empty" instead starts the program's window, or an empty OpenGL window of
// the same size, and prints the milliseconds from STARTUP_T0_NS (the starter's CLOCK_REALTIME) to its
// first frame on the screen; bench/startup.sh compares the two.
// "virelune_bench frames empty|view|particles [count] [WxH]" draws one case alone, for a profiler or a
// comparison, at a client size of its own (the display must be as large: xvfb-run -s "-screen 0
// 2560x1440x24");
// "virelune_bench demos [frames]" the cost of recording a demo and the speed of its playback;
// "virelune_bench check [seconds]" the speed of a demo's check without a window (600 s by default);
// "virelune_bench seek [seconds]" the time of a seek in a demo (1800 s by default);
// "virelune_bench ticks [seconds]" measures the frame clock's ticks alone; "virelune_bench record [WxH]"
// the speed of a recording of the built-in route; "virelune_bench keys [WxH]" the time from a key to the
// picture that shows it.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QOpenGLWindow>
#include <QSurfaceFormat>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/FlightRecorder.h"
#include "app/ProgramObjects.h"
#include "app/StartStages.h"
#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "app/uHrpc.h"
#include "camera/cCamera.h"
#include "demo/DemoPlayer.h"
#include "demo/DemoRecorder.h"
#include "platform/MessageBox.h"
#include "platform/PeriodicTimer.h"
#include "platform/ResourceStore.h"
#include "platform/TextLinesFile.h"
#include "render/OpenGL.h"
#include "render/SceneLock.h"
#include "sim/TSimulation.h"

namespace {
using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> Values, double P) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  const size_t Index = std::min(Values.size() - 1, size_t(P / 100.0 * double(Values.size() - 1) + 0.5));
  return Values[Index];
}

void Report(const char* What, const std::vector<double>& Ms) {
  std::printf("%-44s %10.3f %10.3f %8zu\n", What, Percentile(Ms, 50), Percentile(Ms, 99), Ms.size());
}

struct TTickFigures {
  std::vector<double> LatenessMs;  // each tick against the timer's own schedule
  double DriftMs = 0;              // last tick against first tick, less the periods between them
};

// Ticks of the frame clock's timer for some seconds, measured from its own first deadline onward, so the
// thread's start-up is not counted as lateness.
TTickFigures TickLateness(uint32_t PeriodMs, int Seconds) {
  const size_t Count = size_t(Seconds) * 1000 / PeriodMs;
  std::vector<Clock::time_point> Times(Count);
  std::atomic<size_t> Next{0};
  PeriodicTimer Timer;
  Timer.Start(PeriodMs, [&] {
    const size_t I = Next.load(std::memory_order_relaxed);
    if (I < Count) {
      Times[I] = Clock::now();
      Next.store(I + 1, std::memory_order_release);
    }
  });
  while (Next.load(std::memory_order_acquire) < Count)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Timer.Stop();
  const auto Period = std::chrono::milliseconds(PeriodMs);
  TTickFigures Figures;
  for (size_t I = 0; I < Count; ++I) {
    const auto Due = Timer.FirstDeadline() + Period * int64_t(I);
    Figures.LatenessMs.push_back(std::chrono::duration<double, std::milli>(Times[I] - Due).count());
  }
  Figures.DriftMs =
      std::chrono::duration<double, std::milli>(Times.back() - Times.front() - Period * int64_t(Count - 1))
          .count();
  return Figures;
}

// Keeps about Count long-lived fireballs alive in front of the start view, spread over the room.
void FillWithParticles(TSimulation& Sim, int Count) {
  SceneGuard Lock(Sim.Lock);
  int Alive = 0;
  for (const auto& P : Sim.Effect.ObjList) Alive += P && P->Kind != TParticleKind::Dead ? 1 : 0;
  for (; Alive < Count; ++Alive) {
    const double X = Sim.Random.Whole(1600) - 800, Y = Sim.Random.Whole(1600) - 800;
    Sim.Effect.CreateExpl1(X, Y, Sim.Random.Whole(800) + 100, 0, 0, 0, 1000000, {1, 0.6f, 0.3f, 1});
  }
}

// Microseconds of one tick's Work.Update plus Effect.Update, over many ticks, with Particles alive.
std::vector<double> TickCosts(int Particles, int Ticks) {
  TSimulation Sim(1);
  std::vector<double> Us;
  for (int i = 0; i < Ticks; ++i) {
    if (Particles > 0) FillWithParticles(Sim, Particles);
    const auto Start = Clock::now();
    Sim.Work.Update();
    Sim.Effect.Update();
    Us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - Start).count());
    Sim.Effect.CleanDied();
  }
  return Us;
}

// Seconds of play recorded from a simulation of its own into a demo file, with 200 long-lived particles
// and the user flying, turning and shooting.
std::filesystem::path RecordBenchDemo(int Seconds) {
  const std::filesystem::path File = std::filesystem::temp_directory_path() / "virelune-bench.vdemo";
  std::filesystem::remove(File);
  TSimulation Sim(7);
  FillWithParticles(Sim, 200);
  Sim.StartRecording(std::make_unique<TDemoRecorder>(File.string(), 10), "Virelune bench", 10, 2, 7);
  using EKind = TDemoEvent::EKind;
  for (int Frame = 0; Frame < Seconds * 50; ++Frame) {
    if (Frame % 100 == 0) Sim.Input({.Kind = EKind::KeyDown, .A = Frame % 200 ? 0x25 : 0x27});
    if (Frame % 100 == 50) Sim.Input({.Kind = EKind::KeyUp, .A = Frame % 200 ? 0x25 : 0x27});
    if (Frame % 25 == 0) Sim.Input({.Kind = EKind::KeyDown, .A = ' '});
    Sim.Tick();
    Sim.Tick();
    Sim.Frame();
  }
  Sim.StopRecording()->Finish();
  return File;
}

// A demo's check without a window: the bench's demo of Seconds read and replayed as fast as it goes, as
// "virelune --check-demo" does. Prints the speed as a multiple of real time.
void ReportCheckSpeed(int Seconds) {
  const std::filesystem::path File = RecordBenchDemo(Seconds);
  const auto ReadStart = Clock::now();
  const TDemo Demo = ReadDemoFile(File.string());
  const double ReadS = std::chrono::duration<double>(Clock::now() - ReadStart).count();
  std::vector<double> Speeds;
  for (int Round = 0; Round < 5; ++Round) {
    const auto Start = Clock::now();
    TSimulation Sim(Demo.Start.Seed);
    Sim.Restore(Demo.Start);
    TDemoPlayer Player(Demo, "bench");
    const TDemoStep Step = Player.PlayToEnd(Sim);
    const double S = std::chrono::duration<double>(Clock::now() - Start).count();
    Speeds.push_back(Seconds / S);
    if (Step.WentItsOwnWay) std::printf("the replay %s\n", Step.Text().c_str());
  }
  std::sort(Speeds.begin(), Speeds.end());
  std::printf(
      "demo check, %d s with 200 particles (%ju bytes): read in %.3f s, replayed at %.0fx real time "
      "(median of 5; %.0fx to %.0fx)\n",
      Seconds, uintmax_t(std::filesystem::file_size(File)), ReadS, Speeds[2], Speeds[0], Speeds[4]);
  std::filesystem::remove(File);
}

// Seeks in the bench's demo of Seconds: to moments spread over it in a shuffled order (backward and
// forward), then one frame back and forward from each, as the window's timeline and its keys do.
void ReportSeekSpeed(int Seconds) {
  const std::filesystem::path File = RecordBenchDemo(Seconds);
  const TDemo Demo = ReadDemoFile(File.string());
  TSimulation Sim(Demo.Start.Seed);
  Sim.Restore(Demo.Start);
  TDemoPlayer Player(Demo, "bench");
  std::vector<size_t> Targets;
  for (int i = 0; i <= 40; ++i) Targets.push_back(Player.Frames() * size_t(i) / 40);
  std::mt19937 Shuffle(5);
  std::shuffle(Targets.begin(), Targets.end(), Shuffle);
  std::vector<double> Jumps, Steps;
  const auto Timed = [&Sim, &Player](size_t Frame) {
    const auto Start = Clock::now();
    if (Player.SeekToFrame(Sim, Frame).WentItsOwnWay)
      std::printf("the seek to frame %zu went its own way\n", Frame);
    return std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
  };
  for (const size_t Target : Targets) {
    Jumps.push_back(Timed(Target));
    if (Target > 0) Steps.push_back(Timed(Target - 1));
    Steps.push_back(Timed(Target));
  }
  std::printf("%-44s %10s %10s %8s\n", "measure (ms)", "median", "max", "samples");
  const auto Row = [](const char* Name, std::vector<double> Ms) {
    std::sort(Ms.begin(), Ms.end());
    std::printf("%-44s %10.2f %10.2f %8zu\n", Name, Ms[Ms.size() / 2], Ms.back(), Ms.size());
  };
  std::printf("demo of %d s with 200 particles, %zu frames\n", Seconds, Player.Frames());
  Row("seek to a moment, backward or forward", Jumps);
  Row("a frame back or forward", Steps);
  std::filesystem::remove(File);
}

// One kind of frame to measure: what is drawn, and at which client size.
struct TFrameCase {
  bool DrawScene = true;
  bool FixedCam = false;
  int Particles = 0;
  QSize Size{800, 600};
};

// Each frame's FrameTime (update, clear, scene, swap and composition), driven by hand. With Stages, each
// frame also waits for the renderer, and its stages are recorded instead: the window thread issuing the
// scene, the rasterization, and the rest (the toolkit's composition and the swap).
struct TFrameFigures {
  std::vector<double> Total, Issue, Raster, Rest;
};
TFrameFigures FrameTimes(const TFrameCase& Case, int Frames, bool Stages = false) {
  TMainForm Form(
      TFormOptions{.StartFrameTimer = false, .DrawScene = Case.DrawScene, .MeasureStages = Stages});
  Form.show();
  Form.resize(Case.Size);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  Form.Sim().Camera.FixedCam = Case.FixedCam;
  if (Case.Particles > 0) FillWithParticles(Form.Sim(), Case.Particles);
  TFrameFigures Figures;
  for (int i = 0; i < Frames + 10; ++i) {
    Form.StepFrame();
    if (i < 10) continue;  // the first frames warm caches and shaders
    Figures.Total.push_back(FrameTime);
    Figures.Issue.push_back(Form.FrameStats().IssueMs);
    Figures.Raster.push_back(Form.FrameStats().RasterMs);
    Figures.Rest.push_back(FrameTime - Form.FrameStats().IssueMs - Form.FrameStats().RasterMs);
  }
  Form.close();
  return Figures;
}

// A frame's time, then where the time of such a frame goes, measured on frames that wait for the renderer.
void ReportFrames(const std::string& What, const TFrameCase& Case, int Frames) {
  Report(What.c_str(), FrameTimes(Case, Frames).Total);
  const TFrameFigures Stages = FrameTimes(Case, Frames, true);
  Report("  with glFinish: whole frame", Stages.Total);
  Report("    window thread issuing the scene", Stages.Issue);
  Report("    rasterization (glFinish)", Stages.Raster);
  Report("    composition and swap", Stages.Rest);
}

// Demos at 800 x 600 with 200 particles: the frame (two ticks and a frame, driven by hand) with and without
// a demo recording, alternated; then that demo played back, the wall time of each playback step of 10 ms
// at 1x and at 8x (8x keeps up while a step takes under 10 ms).
void ReportDemos(int Frames) {
  const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "virelune-bench-demos";
  std::filesystem::create_directories(Folder);
  setenv("XDG_DATA_HOME", Folder.c_str(), 1);
  TMainForm Form(TFormOptions{.StartFrameTimer = false});
  Form.show();
  Form.resize(800, 600);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  FillWithParticles(Form.Sim(), 200);
  for (int i = 0; i < 10; ++i) Form.StepFrame();
  std::vector<double> Plain, Recording;
  const auto Key = [&](Qt::Key K) {
    QKeyEvent Press(QEvent::KeyPress, K, Qt::NoModifier), Release(QEvent::KeyRelease, K, Qt::NoModifier);
    QApplication::sendEvent(&Form, &Press);
    QApplication::sendEvent(&Form, &Release);
  };
  std::string Demo;
  for (int Round = 0; Round < 2 * Frames / 50; ++Round) {
    const bool Record = Round % 2 == 1;
    if (Record) {
      Key(Qt::Key_F9);
      Demo = Form.DemoRecording() ? Form.DemoRecorder()->FileName() : std::string();
    }
    for (int i = 0; i < 50; ++i) {
      Form.StepFrame();
      (Record ? Recording : Plain).push_back(FrameTime);
    }
    if (Record) Key(Qt::Key_F9);
  }
  Report("frame, 200 particles, 800 x 600", Plain);
  Report("  the same while a demo records (its mark drawn)", Recording);
  if (Demo.empty()) return;
  {
    // What recording adds to a frame alone: its two ticks and the frame written down, and a digest a
    // second, without the scene's own work.
    TDemoRecorder Recorder((Folder / "cost.vdemo").string(), 10);
    std::vector<double> Us;
    for (int Round = 0; Round < 200; ++Round) {
      const auto Start = Clock::now();
      for (int i = 0; i < 50; ++i) {
        SceneGuard Lock(Form.Sim().Lock);
        Recorder.AddTick();
        Recorder.AddTick();
        Recorder.Add(TDemoEvent{.Kind = TDemoEvent::EKind::Frame});
        if (Recorder.DigestDue()) Recorder.AddDigest(Form.Sim().Digest());
      }
      Recorder.Flush();
      Us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - Start).count() / 50);
    }
    Report("  recording's own work per frame (us)", Us);
  }
  const std::string Text = ReadFileBytes(Demo);
  const size_t Start = Text.find("events\n") + 7;
  std::printf("demo of 1 s: %zu bytes of start state (200 particles), %zu bytes of events\n", Start,
              Text.size() - Start);
  // Ten seconds of the same scene recorded for the playback.
  Key(Qt::Key_F9);
  Demo = Form.DemoRecording() ? Form.DemoRecorder()->FileName() : std::string();
  for (int i = 0; i < 500; ++i) Form.StepFrame();
  Key(Qt::Key_F9);
  // Played on the wall clock, as the window's playback clock does: a step that takes longer makes the
  // next one play more, skipping frames.
  for (const double Speed : {1.0, 8.0}) {
    Form.PlayDemoFile(Demo);
    for (double S = 1; S < Speed; S *= 2) Key(Qt::Key_Plus);
    const auto Begin = Clock::now();
    auto Last = Begin;
    const uint64_t PaintsBefore = Form.FrameStats().Paints;
    while (Form.DemoPlaying()) {
      const auto Now = Clock::now();
      Form.StepDemo(std::chrono::duration<double, std::milli>(Now - Last).count());
      Last = Now;
    }
    const double Wall = std::chrono::duration<double>(Clock::now() - Begin).count();
    std::printf("playback of 10 s at %gx: %.3f s (%.2fx), %llu frames drawn\n", Speed, Wall, 10.0 / Wall,
                (unsigned long long)(Form.FrameStats().Paints - PaintsBefore));
  }
  std::filesystem::remove_all(Folder);
}

double ProcessCpuSeconds() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return double(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
         double(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}

struct TSteadyFigures {
  double Cpu = 0;  // CPU time used per wall-clock second (1.0 = one core busy)
  double Fps = 0;
  uint64_t Skipped = 0;  // frame events not posted because drawing fell behind
};

// The program as it runs with its start scene: the real frame clock for some seconds after a settling
// second.
TSteadyFigures SteadyState(int Seconds) {
  TMainForm Form;
  Form.show();
  QElapsedTimer Settle;
  Settle.start();
  while (Settle.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const uint64_t Frames0 = Form.FrameStats().FrameEvents;
  const uint64_t Skipped0 = Form.FramesSkipped();
  const double Cpu0 = ProcessCpuSeconds();
  QElapsedTimer Wall;
  Wall.start();
  while (Wall.elapsed() < Seconds * 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const double Elapsed = double(Wall.elapsed()) / 1000;
  const double Cpu = (ProcessCpuSeconds() - Cpu0) / Elapsed;
  const double Fps = double(Form.FrameStats().FrameEvents - Frames0) / Elapsed;
  const uint64_t Skipped = Form.FramesSkipped() - Skipped0;
  Form.close();
  return {Cpu, Fps, Skipped};
}
// Eight rows across the frame last drawn, read back from the panel's framebuffer.
std::vector<uint8_t> SampleRows(TMainForm& Form) {
  const QSize Size = Form.OpenGLPanel->Widget()->size() * Form.devicePixelRatio();
  const size_t RowBytes = size_t(Size.width()) * 4;
  std::vector<uint8_t> Rows(RowBytes * 8);
  Form.OpenGLPanel->MakeCurrent();
  for (int i = 0; i < 8; ++i)
    glReadPixels(0, Size.height() * (2 * i + 1) / 16, Size.width(), 1, GL_RGBA, GL_UNSIGNED_BYTE,
                 Rows.data() + RowBytes * size_t(i));
  return Rows;
}

// Share of the rows' pixels that differ clearly: the targets' motion changes a few, a new view most.
double ChangedShare(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
  size_t Changed = 0;
  for (size_t i = 0; i + 3 < A.size(); i += 4)
    Changed += std::abs(int(A[i]) - int(B[i])) + std::abs(int(A[i + 1]) - int(B[i + 1])) +
                   std::abs(int(A[i + 2]) - int(B[i + 2])) >
               48;
  return double(Changed) / double(A.size() / 4);
}

struct TKeyFigures {
  std::vector<double> Ms, Frames;  // from the key's arrival to the first frame on the screen that shows it
};

// The real frame clock at a size: "C" switches to the fixed camera and back, the key posted to the window
// as the window system's keys arrive, behind the frame events already waiting; each frame swapped is read
// back until the new view is seen.
TKeyFigures KeyToPicture(QSize Size, int Presses) {
  TMainForm Form;
  Form.show();
  Form.resize(Size);
  QObject* Panel = dynamic_cast<QObject*>(Form.OpenGLPanel);
  TKeyFigures Figures;
  std::vector<uint8_t> Before;
  Clock::time_point Pressed;
  uint64_t FramesAtPress = 0;
  bool Waiting = false;
  const auto Swapped = [&] {
    if (!Waiting) return;
    if (ChangedShare(Before, SampleRows(Form)) < 0.2) return;
    Waiting = false;
    Figures.Ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - Pressed).count());
    Figures.Frames.push_back(double(Form.FrameStats().FrameEvents - FramesAtPress));
  };
  if (auto* Window = qobject_cast<QOpenGLWindow*>(Panel))
    QObject::connect(Window, &QOpenGLWindow::frameSwapped, Swapped);
  else if (auto* Widget = qobject_cast<QOpenGLWidget*>(Panel))
    QObject::connect(Widget, &QOpenGLWidget::frameSwapped, Swapped);
  const auto Run = [](int Ms) {
    QElapsedTimer Wall;
    Wall.start();
    while (Wall.elapsed() < Ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  };
  Run(1000);
  for (int i = 0; i < Presses; ++i) {
    Run(300);
    Before = SampleRows(Form);
    FramesAtPress = Form.FrameStats().FrameEvents;
    Waiting = true;
    Pressed = Clock::now();
    QCoreApplication::postEvent(&Form, new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c"));
    QCoreApplication::postEvent(&Form, new QKeyEvent(QEvent::KeyRelease, Qt::Key_C, Qt::NoModifier, "c"));
    QElapsedTimer Limit;
    Limit.start();
    while (Waiting && Limit.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Waiting = false;
  }
  Form.close();
  return Figures;
}

void ReportKeyToPicture(QSize Size, int Presses) {
  const TKeyFigures Figures = KeyToPicture(Size, Presses);
  const std::string What =
      "key to picture (C), " + std::to_string(Size.width()) + " x " + std::to_string(Size.height());
  Report(What.c_str(), Figures.Ms);
  Report("  in frame events after the key's", Figures.Frames);
}

// An OpenGL window that only clears: what any OpenGL program of this size pays to show a frame.
class TEmptyGlWindow : public QOpenGLWindow, QOpenGLFunctions {
  void initializeGL() override { initializeOpenGLFunctions(); }
  void paintGL() override {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
};

// Frames a second of a recording of the built-in route at a size, the video encoded as an MP4 file.
double RecordingSpeed(QSize Size, uint32_t Seed) {
  const TResource* Route = FindResource("BINARY", "RouteFile");
  char Folder[] = "/tmp/virelune-bench-XXXXXX";
  if (!Route || !::mkdtemp(Folder)) return 0;
  const std::string RouteFile = std::string(Folder) + "/Route.txt",
                    Video = std::string(Folder) + "/flight.mp4";
  ReplaceFile(RouteFile,
              std::string_view(reinterpret_cast<const char*>(Route->Bytes.data()), Route->Bytes.size()));
  std::FILE* Quiet = std::fopen("/dev/null", "w");
  const auto Start = Clock::now();
  const TRecordResult Result = RecordFlight({.FileName = Video,
                                             .Width = Size.width(),
                                             .Height = Size.height(),
                                             .RouteFile = RouteFile,
                                             .Seed = Seed},
                                            Quiet ? Quiet : stderr);
  const double Seconds = std::chrono::duration<double>(Clock::now() - Start).count();
  if (Quiet) std::fclose(Quiet);
  std::filesystem::remove_all(Folder);
  return Result.Status == 0 ? double(Result.FramesWritten) / Seconds : 0;
}

// Shows the program's window (Real) or the empty one, as the program's start does, and prints the time
// from the starter's clock reading to the first frame swapped to the screen.
int StartUp(bool Real, int argc, char** argv) {
  QApplication Application(argc, argv);
  QApplication::setApplicationName("Virelune");
  MarkStartStage("toolkit");
  InstallToolkitMessageBoxes();
  auto ReportFirstFrame = [] {
    static bool Reported = false;
    if (std::exchange(Reported, true)) return;  // frames swapped before the exit are not first
    timespec Now{};
    clock_gettime(CLOCK_REALTIME, &Now);
    const char* T0 = std::getenv("STARTUP_T0_NS");
    const double Start = T0 ? std::atof(T0) : 0;
    const double Ms = (double(Now.tv_sec) * 1e9 + double(Now.tv_nsec) - Start) / 1e6;
    std::printf("%.1f\n", Ms);
    // The stages on standard error, each as the time its end came after the start, for startup.sh.
    for (const auto& [Stage, At] : StartStages())
      std::fprintf(stderr, "stage\t%.1f\t%s\n", (double(At) - Start) / 1e6, Stage.c_str());
    std::fflush(stdout);
    QCoreApplication::exit(0);
  };
  std::unique_ptr<QOpenGLWindow> Empty;
  std::unique_ptr<TMainForm> Form;
  if (Real) {
    Form = std::make_unique<TMainForm>();
    Form->show();
    if (auto* Window = dynamic_cast<QOpenGLWindow*>(Form->OpenGLPanel))
      QObject::connect(Window, &QOpenGLWindow::frameSwapped, ReportFirstFrame);
    else if (auto* Widget = dynamic_cast<QOpenGLWidget*>(Form->OpenGLPanel))
      QObject::connect(Widget, &QOpenGLWidget::frameSwapped, ReportFirstFrame);
  } else {
    Empty = std::make_unique<TEmptyGlWindow>();
    Empty->resize(800, 600);
    Empty->show();
    QObject::connect(Empty.get(), &QOpenGLWindow::frameSwapped, ReportFirstFrame);
  }
  const int Status = QApplication::exec();
  if (Form) Form->close();
  return Status;
}
}  // namespace

int main(int argc, char** argv) {
  MarkStartStage("libraries loaded, main");
  QSurfaceFormat::setDefaultFormat(TOpenGLPanel::PixelFormat());
  if (argc == 3 && std::strcmp(argv[1], "startup") == 0)
    return StartUp(std::strcmp(argv[2], "real") == 0, 1, argv);
  QApplication Application(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "ticks") == 0) {
    const auto Ticks = TickLateness(10, argc > 2 ? std::atoi(argv[2]) : 60);
    Report("tick lateness (ms), 10 ms period", Ticks.LatenessMs);
    std::printf("drift: %.3f ms\n", Ticks.DriftMs);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "record") == 0) {
    // "record [WxH]": the recording's speed at one size.
    QSize Size(1280, 720);
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &Size.rwidth(), &Size.rheight()) != 2) return 2;
    std::printf("recording the built-in route at %d x %d: %.1f frames/s\n", Size.width(), Size.height(),
                RecordingSpeed(Size, 1));
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "keys") == 0) {
    // "keys [WxH]": the time from a key to the picture that shows it, at one size.
    QSize Size(800, 600);
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &Size.rwidth(), &Size.rheight()) != 2) return 2;
    std::printf("%-44s %10s %10s %8s\n", "measure (ms)", "median", "p99", "samples");
    ReportKeyToPicture(Size, 20);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "seek") == 0) {
    ReportSeekSpeed(argc > 2 ? std::atoi(argv[2]) : 1800);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "check") == 0) {
    ReportCheckSpeed(argc > 2 ? std::atoi(argv[2]) : 600);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "demos") == 0) {
    std::printf("%-44s %10s %10s %8s\n", "measure (ms)", "median", "p99", "samples");
    ReportDemos(argc > 2 ? std::atoi(argv[2]) : 500);
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "frames") == 0) {
    // One case alone, for a profiler: "frames empty|view|particles [count] [WxH]".
    const std::string Name = argv[2];
    TFrameCase Case{.DrawScene = Name != "empty", .Particles = Name == "particles" ? 200 : 0};
    const int Count = argc > 3 ? std::atoi(argv[3]) : 1000;
    if (argc > 4 && std::sscanf(argv[4], "%dx%d", &Case.Size.rwidth(), &Case.Size.rheight()) != 2) {
      std::fprintf(stderr, "size as WxH, e.g. 1920x1080\n");
      return 2;
    }
    std::printf("%-44s %10s %10s %8s\n", "measure (ms)", "median", "p99", "samples");
    ReportFrames("frames: " + Name + " " + std::to_string(Case.Size.width()) + " x " +
                     std::to_string(Case.Size.height()),
                 Case, Count);
    return 0;
  }

  std::printf("%-44s %10s %10s %8s\n", "measure (ms)", "median", "p99", "samples");
  const auto Ticks = TickLateness(10, 60);
  Report("tick lateness, 10 ms period, 60 s", Ticks.LatenessMs);
  std::printf("drift over 60 s (last tick - first tick - periods between): %.3f ms\n", Ticks.DriftMs);
  std::printf("%-44s %10s %10s %8s\n", "measure (us)", "median", "p99", "samples");
  Report("tick: Work + Effect update, 5 targets", TickCosts(0, 5000));
  Report("tick: Work + Effect update, 200 particles", TickCosts(200, 5000));
  std::printf("%-44s %10s %10s %8s\n", "measure (ms)", "median", "p99", "samples");
  ReportFrames("empty frame (clear, swap), 800 x 600", {.DrawScene = false}, 500);
  ReportFrames("frame: land and overlay, user camera view", {}, 500);
  ReportFrames("frame: land and overlay, fixed camera", {.FixedCam = true}, 500);
  ReportFrames("frame: with 200 particles in view", {.Particles = 200}, 300);
  ReportFrames("frame: user camera view, 1920 x 1080", {.Size = {1920, 1080}}, 200);
  ReportFrames("frame: 200 particles, 1920 x 1080", {.Particles = 200, .Size = {1920, 1080}}, 200);
  ReportKeyToPicture({800, 600}, 20);
  ReportKeyToPicture({1920, 1080}, 20);
  for (const QSize Size : {QSize(320, 240), QSize(1280, 720)})
    std::printf("recording the built-in route at %d x %d: %.1f frames/s\n", Size.width(), Size.height(),
                RecordingSpeed(Size, 1));
  const auto Steady = SteadyState(10);
  std::printf(
      "steady state over 10 s, start scene: %.0f%% of one core (all threads, renderer included), "
      "%.1f frames/s, %llu frames skipped\n",
      Steady.Cpu * 100, Steady.Fps, (unsigned long long)Steady.Skipped);
  return 0;
}
