// libFuzzer target: any bytes as a demo. A demo is either refused with "line N: <why>", N a line of the
// text (or the one after its end, when its header is cut short), or read; what is read is written out
// again, and that text reads back and writes out byte for byte the same: nothing read is lost or changed
// on the way. What is read is then replayed (its first minute) on a simulation, built with the sanitizers:
// no undefined behaviour, and the state it reaches is one a demo can hold (no NaN, no infinity, every
// value within its range), so that a demo recorded from there reads back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "demo/DemoFile.h"
#include "demo/DemoPlayer.h"
#include "sim/TSimulation.h"

namespace {
std::string DemoText(const TDemo& Demo) {
  std::string Text = DemoHeaderText(Demo.Program, Demo.TickMs, Demo.FrameDiv, Demo.Start);
  for (const TDemoEvent& Event : Demo.Events) Text += DemoEventText(Event);
  return Text + DemoEndText(Demo.Ticks);
}

// The message names a line from 1 to one past the last, and says why after it.
void CheckMessage(const std::string& Message, const std::string& Text) {
  if (Message.rfind("line ", 0) != 0) std::abort();
  size_t At = 5;
  uint64_t Line = 0;
  while (At < Message.size() && Message[At] >= '0' && Message[At] <= '9' && Line < (uint64_t(1) << 40))
    Line = Line * 10 + uint64_t(Message[At++] - '0');
  size_t Lines = 1;
  for (char C : Text) Lines += C == '\n';
  if (Line < 1 || Line > Lines) std::abort();
  if (Message.compare(At, 2, ": ") != 0 || Message.size() <= At + 2) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  TDemo Demo;
  try {
    Demo = ParseDemo(Text);
  } catch (const std::runtime_error& Error) {
    CheckMessage(Error.what(), Text);
    return 0;
  }
  int64_t Ticks = 0;
  for (const TDemoEvent& Event : Demo.Events)
    if (Event.Kind == TDemoEvent::EKind::Ticks) Ticks += Event.A;
  if (Ticks != Demo.Ticks) std::abort();

  // A demo read is one the program could have written: it must read back, the same.
  const std::string Written = DemoText(Demo);
  TDemo Again;
  try {
    Again = ParseDemo(Written);
  } catch (const std::runtime_error&) {
    std::abort();
  }
  if (Again.Events.size() != Demo.Events.size() || DemoText(Again) != Written) std::abort();

  // A scene of another number of targets is refused before it plays.
  TSimulation Sim(Demo.Start.Seed);
  try {
    Sim.Restore(Demo.Start);
  } catch (const std::runtime_error&) {
    return 0;
  }
  // Seen as the window plays it, steps of 50 ms, but on past the digests: a changed demo goes its own way
  // at its first, and the rest of its minute would not be played.
  std::erase_if(Demo.Events, [](const TDemoEvent& Event) {
    return Event.Kind == TDemoEvent::EKind::Digest || Event.Kind == TDemoEvent::EKind::State;
  });
  TDemoPlayer Player(std::move(Demo), "fuzzed");
  for (int Step = 0; Step < 1200 && !Player.AtEnd(); ++Step) Player.Step(Sim, 50);
  TSceneSnapshot Reached = Sim.Snapshot();
  Reached.Draws = 0;  // a start's numbers are drawn afresh
  try {
    ParseDemo(DemoHeaderText("fuzzed", 10, 2, Reached) + DemoEndText(0));
  } catch (const std::runtime_error& Error) {
    std::fprintf(stderr, "the state replayed cannot be written: %s\n", Error.what());
    std::abort();
  }
  return 0;
}
