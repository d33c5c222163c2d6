#include "demo/DemoPlayer.h"

#include <algorithm>
#include <utility>

TDemoPlayer::TDemoPlayer(TDemo Demo, std::string Name) : FDemo(std::move(Demo)), FName(std::move(Name)) {}

void TDemoPlayer::Advance(double RealMs) {
  // Play time runs at most a quarter of a second of ticks ahead of what was played: a machine that
  // stalled goes on from there instead of catching up in one burst.
  const double Done = double(FTicksDone) * FDemo.TickMs;
  FPlayMs =
      std::min(FPlayMs + std::max(0.0, RealMs) * FSpeed, Done + FDemo.TickMs + 250 * std::max(1.0, FSpeed));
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
