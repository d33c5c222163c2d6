// Where a demo being played stands: the events still to come, the ticks the play time has made due, and
// the speed. It touches no scene: the window applies what Next hands it. Window thread.
#pragma once

#include <cstdint>
#include <string>

#include "demo/DemoFile.h"

class TDemoPlayer {
 public:
  TDemoPlayer(TDemo Demo, std::string Name);

  const TDemo& Demo() const { return FDemo; }
  const std::string& Name() const { return FName; }
  // Play time goes on by RealMs at the present speed.
  void Advance(double RealMs);
  // The next event that is due, a Ticks event handed one tick at a time; null when the next tick is not
  // yet due or the demo is over.
  const TDemoEvent* Next();
  bool AtEnd() const { return FIndex >= FDemo.Events.size(); }
  int64_t TicksDone() const { return FTicksDone; }
  // 1/4 to 8 times, doubled or halved.
  double Speed() const { return FSpeed; }
  void Faster();
  void Slower();
  // "Demo 0:42 / 3:10", with the speed when it is not 1.
  std::string StatusText() const;
  // The play time of the ticks done, "m:ss".
  std::string ClockText() const;

 private:
  TDemo FDemo;
  std::string FName;
  size_t FIndex = 0;
  int32_t FTickInEvent = 0;
  int64_t FTicksDone = 0;
  double FPlayMs = 0;
  double FSpeed = 1;
  TDemoEvent FTick{.Kind = TDemoEvent::EKind::Ticks, .A = 1};
};

// "The demo went its own way at 1:02 (recorded by Virelune 4.5)."
std::string DemoWentItsOwnWay(const TDemoPlayer& Player);
