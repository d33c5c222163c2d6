#include "demo/DemoPlayer.h"

#include <algorithm>
#include <utility>

TDemoPlayer::TDemoPlayer(TDemo Demo, std::string Name) : FDemo(std::move(Demo)), FName(std::move(Name)) {}

void TDemoPlayer::Advance(double RealMs) {
  // Play time never runs more than the demo's length ahead, so that a long pause is not caught up later.
  FPlayMs = std::min(FPlayMs + std::max(0.0, RealMs) * FSpeed, double(FDemo.Ticks + 1) * FDemo.TickMs);
}

const TDemoEvent* TDemoPlayer::Next() {
  while (FIndex < FDemo.Events.size()) {
    const TDemoEvent& Event = FDemo.Events[FIndex];
    if (Event.Kind != TDemoEvent::EKind::Ticks) {
      ++FIndex;
      return &Event;
    }
    if (FTickInEvent >= Event.A) {
      ++FIndex;
      FTickInEvent = 0;
      continue;
    }
    if (double(FTicksDone + 1) * FDemo.TickMs > FPlayMs) return nullptr;
    ++FTickInEvent;
    ++FTicksDone;
    return &FTick;
  }
  return nullptr;
}

void TDemoPlayer::Faster() {
  FSpeed = std::min(8.0, FSpeed * 2);
}

void TDemoPlayer::Slower() {
  FSpeed = std::max(0.25, FSpeed / 2);
}

std::string TDemoPlayer::ClockText() const {
  return DemoClockText(FTicksDone, FDemo.TickMs);
}

std::string TDemoPlayer::StatusText() const {
  std::string Text = "Demo " + ClockText() + " / " + DemoClockText(FDemo.Ticks, FDemo.TickMs);
  if (FSpeed != 1)
    Text += FSpeed < 1 ? "  1/" + std::to_string(int(1 / FSpeed)) + "x"
                       : "  " + std::to_string(int(FSpeed)) + "x";
  return Text;
}

std::string DemoWentItsOwnWay(const TDemoPlayer& Player) {
  return "The demo went its own way at " + Player.ClockText() + " (recorded by " + Player.Demo().Program +
         ").";
}
