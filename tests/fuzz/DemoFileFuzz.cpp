// libFuzzer target: any bytes as a demo. A demo is either refused with "line N: <why>", N a line of the
// text (or the one after its end, when it is cut short), or read; what is read is written out again, and
// that text reads back and writes out byte for byte the same: nothing read is lost or changed on the way.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "demo/DemoFile.h"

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
  return 0;
}
