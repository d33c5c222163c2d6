// Measures this machine: the frame clock's tick lateness, the cost of one frame against an empty one, and
// the program's CPU use while it runs.
// Run it under a display (xvfb-run build/virelune_bench); it prints one table.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSurfaceFormat>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/ProgramObjects.h"
#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "app/uHrpc.h"
#include "camera/cCamera.h"
#include "platform/PeriodicTimer.h"
#include "render/Random.h"
#include "render/SceneLock.h"
#include "scene/cEffect.h"
#include "scene/cWork.h"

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

// Lateness of each tick against the absolute schedule that starts with the timer.
std::vector<double> TickLateness(uint32_t PeriodMs, int Seconds) {
  const size_t Count = size_t(Seconds) * 1000 / PeriodMs;
  std::vector<Clock::time_point> Times(Count);
  std::atomic<size_t> Next{0};
  PeriodicTimer Timer;
  const auto Started = Clock::now();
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
  std::vector<double> Late;
  for (size_t I = 0; I < Count; ++I) {
    const auto Ideal = Started + std::chrono::milliseconds(int64_t(PeriodMs) * int64_t(I + 1));
    Late.push_back(std::chrono::duration<double, std::milli>(Times[I] - Ideal).count());
  }
  return Late;
}

// Keeps about Count long-lived fireballs alive in front of the start view, spread over the room.
void FillWithParticles(int Count) {
  SceneGuard Lock(SceneMutex());
  int Alive = 0;
  for (const auto& P : Effect->ObjList) Alive += P && P->Kind != TParticleKind::Dead ? 1 : 0;
  for (; Alive < Count; ++Alive)
    Effect->CreateExpl1(Random(1600) - 800, Random(1600) - 800, Random(800) + 100, 0, 0, 0, 1000000,
                        {1, 0.6f, 0.3f, 1});
}

// Microseconds of one tick's Work.Update plus Effect.Update, over many ticks, with Particles alive.
std::vector<double> TickCosts(int Particles, int Ticks) {
  cWork Targets;
  Targets.Init();
  Effect = std::make_unique<cEffect>();
  std::vector<double> Us;
  for (int i = 0; i < Ticks; ++i) {
    if (Particles > 0) FillWithParticles(Particles);
    const auto Start = Clock::now();
    Targets.Update();
    Effect->Update();
    Us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - Start).count());
    Effect->CleanDied();
  }
  Effect.reset();
  return Us;
}

// FrameTime of each frame (update, clear, scene, swap and composition) driven by hand at 800 x 600.
std::vector<double> FrameTimes(bool DrawScene, bool FixedCam, int Frames, int Particles = 0) {
  TMainForm Form(TFormOptions{.StartFrameTimer = false, .DrawScene = DrawScene});
  Form.show();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  if (Camera) Camera->FixedCam = FixedCam;
  if (Particles > 0) FillWithParticles(Particles);
  std::vector<double> Ms;
  for (int i = 0; i < Frames + 10; ++i) {
    Form.TimerCallback();
    Form.TimerCallback();
    QCoreApplication::sendPostedEvents(&Form, WM_FRAME);
    if (i >= 10) Ms.push_back(FrameTime);  // the first frames warm caches and shaders
  }
  Form.close();
  return Ms;
}
double ProcessCpuSeconds() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return double(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
         double(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}

// The program as it runs: the real frame clock for some seconds after a settling second. Returns the CPU
// time used per wall-clock second (1.0 = one core busy) and the frames drawn per second.
std::pair<double, double> SteadyState(int Seconds) {
  TMainForm Form;
  Form.show();
  QElapsedTimer Settle;
  Settle.start();
  while (Settle.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const uint64_t Frames0 = Form.FrameStats().FrameEvents;
  const double Cpu0 = ProcessCpuSeconds();
  QElapsedTimer Wall;
  Wall.start();
  while (Wall.elapsed() < Seconds * 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const double Elapsed = double(Wall.elapsed()) / 1000;
  const double Cpu = (ProcessCpuSeconds() - Cpu0) / Elapsed;
  const double Fps = double(Form.FrameStats().FrameEvents - Frames0) / Elapsed;
  Form.close();
  return {Cpu, Fps};
}
}  // namespace

int main(int argc, char** argv) {
  QSurfaceFormat::setDefaultFormat(TOpenGLPanel::PixelFormat());
  QApplication Application(argc, argv);

  std::printf("%-44s %10s %10s %8s\n", "measure (ms)", "median", "p99", "samples");
  Report("tick lateness, 10 ms period, 10 s", TickLateness(10, 10));
  std::printf("%-44s %10s %10s %8s\n", "measure (us)", "median", "p99", "samples");
  Report("tick: Work + Effect update, 5 targets", TickCosts(0, 5000));
  Report("tick: Work + Effect update, 200 particles", TickCosts(200, 5000));
  std::printf("%-44s %10s %10s %8s\n", "measure (ms)", "median", "p99", "samples");
  const auto Empty = FrameTimes(false, false, 500);
  const auto Scene = FrameTimes(true, false, 500);
  const auto Marker = FrameTimes(true, true, 500);
  const auto Busy = FrameTimes(true, false, 300, 200);
  Report("empty frame (clear, swap), 800 x 600", Empty);
  Report("frame: land and overlay, user camera view", Scene);
  Report("frame: land and overlay, fixed camera", Marker);
  Report("frame: with 200 particles in view", Busy);
  std::printf("scene cost as a ratio to the empty frame (medians): user view %.2f, fixed camera %.2f\n",
              Percentile(Scene, 50) / Percentile(Empty, 50), Percentile(Marker, 50) / Percentile(Empty, 50));
  const auto [Cpu, Fps] = SteadyState(10);
  std::printf("steady state over 10 s: %.0f%% of one core (all threads, renderer included), %.1f frames/s\n",
              Cpu * 100, Fps);
  return 0;
}
