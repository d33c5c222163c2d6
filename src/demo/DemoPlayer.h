// Where a demo being played stands: the events still to come, the ticks the play time has made due, and
// the speed; Step plays what is due on a simulation. Window thread, or any one thread without a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/DemoFile.h"

class TSimulation;

// What one step of playback did.
struct TDemoStep {
  bool FrameDue = false;  // a frame was stepped: the picture is due
  bool WentItsOwnWay = false;
  // Then: the play time of the digest that differed ("1:02"), and what differed first, as the next full
  // state the demo holds tells ("target 3's position, x 12.5 recorded, 12.6 now"; empty without one).
  std::string At, What;
  // "went its own way at 1:02: target 3's position, x 12.5 recorded, 12.6 now"
  std::string Text() const;
};

class TDemoPlayer {
 public:
  TDemoPlayer(TDemo Demo, std::string Name);
  // Its states point into its demo.
  TDemoPlayer(const TDemoPlayer&) = delete;
  TDemoPlayer& operator=(const TDemoPlayer&) = delete;

  // Paused, Step plays nothing and the play time stands still; seeking and stepping go on.
  bool Paused() const { return FPaused; }
  void SetPaused(bool Paused) { FPaused = Paused; }
  // The frames the demo holds, and the one the play stands after (0: its start, before the first).
  size_t Frames() const { return FFrames.size(); }
  size_t Frame() const { return FFrame; }
  // The ticks done after frame N.
  int64_t TicksAtFrame(size_t N) const { return N == 0 ? 0 : FFrames[N - 1].Ticks; }
  // The last frame at or before Ticks.
  size_t FrameAtTicks(int64_t Ticks) const;
  // Sim becomes the scene a play from the start reaches after frame N (at most the last) and what follows
  // it before the next tick, as a step leaves it; backward as well as forward: from the nearest state the
  // demo holds before it (its start, its S records that match their digests), or on from where the play
  // stands when that is nearer. Digests are compared on the way.
  TDemoStep SeekToFrame(TSimulation& Sim, size_t N);

  const TDemo& Demo() const { return FDemo; }
  const std::string& Name() const { return FName; }
  // Play time goes on by RealMs at the present speed.
  void Advance(double RealMs);
  // The next event that is due, a Ticks event handed one tick at a time; null when the next tick is not
  // yet due or the demo is over.
  const TDemoEvent* Next();
  // Plays on Sim what the play time has made due: ticks, frames, input, digests compared. A replay that
  // goes its own way is played on, unseen, to the next full state the demo holds (some ten seconds on;
  // none in a demo of format 1), where the first value that differs is named; the demo is then at its end.
  TDemoStep Step(TSimulation& Sim, double RealMs);
  // As fast as it goes: the whole demo from where it stands.
  TDemoStep PlayToEnd(TSimulation& Sim);
  bool AtEnd() const { return FIndex >= FDemo.Events.size(); }
  int64_t TicksDone() const { return FTicksDone; }
  // 1/4 to 8 times, doubled or halved.
  double Speed() const { return FSpeed; }
  void Faster();
  void Slower();
  // "0:42 / 3:10", with the speed when it is not 1 and "paused" when it is.
  std::string PlaceText() const;
  // "Demo 0:42 / 3:10 ...", as PlaceText.
  std::string StatusText() const { return "Demo " + PlaceText(); }
  // The play time of the ticks done, "m:ss".
  std::string ClockText() const;

 private:
  // A frame: its event, where a play stands after it, and the ticks done by then.
  struct TFrameAt {
    size_t Frame;  // the frame's event
    size_t Stop;   // where a seek to it stops: what follows the frame before the next tick is played
    int64_t Ticks;
  };
  // A state to seek from: the event after it and the ticks done by then.
  struct TAnchor {
    size_t Index;
    int64_t Ticks;
    const TSceneSnapshot* State;
  };
  TDemo FDemo;
  std::string FName;
  std::vector<TFrameAt> FFrames;
  std::vector<TAnchor> FAnchors;  // the start first
  size_t FStartStop = 0;          // where a seek to the start stops
  size_t FFrame = 0;
  bool FPaused = false;
  size_t FIndex = 0;
  int32_t FTickInEvent = 0;
  int64_t FTicksDone = 0;
  double FPlayMs = 0;
  double FSpeed = 1;
  TDemoEvent FTick{.Kind = TDemoEvent::EKind::Ticks, .A = 1};
  bool DigestMatches(const TSimulation& Sim, uint64_t Recorded) const;
  TDemoStep PlayDue(TSimulation& Sim);
  // A tick, a frame or input played on Sim; digests and states are compared, not played.
  static void Play(TSimulation& Sim, const TDemoEvent& Event);
  void PlayOnToState(TSimulation& Sim, TDemoStep& Result);
};

// "The demo was cut short at 0:07." for a demo whose file ended early (played to its last whole second).
std::string DemoCutShort(const TDemo& Demo);

// "The demo went its own way at 1:02 (recorded by Virelune 4.5): target 3's position, x 12.5 recorded,
// 12.6 now."
std::string DemoWentItsOwnWay(const TDemoPlayer& Player, const TDemoStep& Step);
