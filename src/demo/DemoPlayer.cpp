#include "demo/DemoPlayer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "sim/TSimulation.h"

TDemoPlayer::TDemoPlayer(TDemo Demo, std::string Name) : FDemo(std::move(Demo)), FName(std::move(Name)) {
  using EKind = TDemoEvent::EKind;
  const std::vector<TDemoEvent>& Events = FDemo.Events;
  // Where a play stands after the events before Index: the next tick's event, as a step leaves it.
  const auto StopAt = [&Events](size_t Index) {
    while (Index < Events.size() && Events[Index].Kind != EKind::Ticks) ++Index;
    return Index;
  };
  FAnchors.push_back({0, 0, &FDemo.Start});
  FStartStop = StopAt(0);
  int64_t Ticks = 0;
  for (size_t i = 0; i < Events.size(); ++i) {
    const TDemoEvent& Event = Events[i];
    if (Event.Kind == EKind::Ticks) Ticks += Event.A;
    if (Event.Kind == EKind::Frame) FFrames.push_back({i, StopAt(i + 1), Ticks});
    // A state to seek from only when it is the one its digest names, of the start's targets: a damaged or
    // crafted one would put the scene elsewhere, or not fit it.
    if (Event.Kind == EKind::State && Event.State && i > 0 && Events[i - 1].Kind == EKind::Digest &&
        Events[i - 1].Digest == StateDigest(*Event.State) &&
        Event.State->Targets.size() == FDemo.Start.Targets.size())
      FAnchors.push_back({i + 1, Ticks, Event.State.get()});
  }
}

size_t TDemoPlayer::FrameAtTicks(int64_t Ticks) const {
  const auto After = std::upper_bound(FFrames.begin(), FFrames.end(), Ticks,
                                      [](int64_t T, const TFrameAt& F) { return T < F.Ticks; });
  return size_t(After - FFrames.begin());
}

TDemoStep TDemoPlayer::SeekToFrame(TSimulation& Sim, size_t N) {
  N = std::min(N, FFrames.size());
  const size_t Stop = N == 0 ? FStartStop : FFrames[N - 1].Stop;
  // The nearest state at or before the target, unless the play stands between it and the target.
  const auto Anchor = std::prev(std::upper_bound(FAnchors.begin(), FAnchors.end(), Stop,
                                                 [](size_t I, const TAnchor& A) { return I < A.Index; }));
  const bool OnFromHere = FIndex >= Anchor->Index && (FIndex < Stop || (FIndex == Stop && FTickInEvent == 0));
  if (!OnFromHere) {
    Sim.Restore(*Anchor->State);
    FIndex = Anchor->Index;
    FTickInEvent = 0;
    FTicksDone = Anchor->Ticks;
    // The frames before the state are done.
    FFrame = size_t(std::partition_point(FFrames.begin(), FFrames.end(),
                                         [this](const TFrameAt& F) { return F.Frame < FIndex; }) -
                    FFrames.begin());
  }
  TDemoStep Result;
  FPlayMs = std::numeric_limits<double>::infinity();
  while (FIndex < Stop) {
    const TDemoEvent* Event = Next();
    if (!Event) break;
    if (Event->Kind == TDemoEvent::EKind::Digest && !DigestMatches(Sim, Event->Digest)) {
      PlayOnToState(Sim, Result);
      return Result;
    }
    Play(Sim, *Event);
  }
  FPlayMs = double(FTicksDone) * FDemo.TickMs;
  Result.FrameDue = true;
  return Result;
}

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
      if (Event.Kind == TDemoEvent::EKind::Frame) ++FFrame;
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

std::string TDemoPlayer::PlaceText() const {
  std::string Text = ClockText() + " / " + DemoClockText(FDemo.Ticks, FDemo.TickMs);
  if (FSpeed != 1)
    Text += FSpeed < 1 ? "  1/" + std::to_string(int(1 / FSpeed)) + "x"
                       : "  " + std::to_string(int(FSpeed)) + "x";
  if (FPaused) Text += "  paused";
  return Text;
}

namespace {
// The digest a demo of format 1 carries: the targets, the shots left and the shot's pose, in the
// machine's byte order.
uint64_t Format1Digest(const TSceneSnapshot& S) {
  uint64_t Hash = 0xcbf29ce484222325ull;
  const auto Add = [&Hash](const void* Data, size_t Size) {
    const auto* Bytes = static_cast<const unsigned char*>(Data);
    for (size_t i = 0; i < Size; ++i) Hash = (Hash ^ Bytes[i]) * 0x100000001b3ull;
  };
  const auto AddVertex = [&Add](const TVertex& V) {
    Add(&V.X, sizeof V.X);
    Add(&V.Y, sizeof V.Y);
    Add(&V.Z, sizeof V.Z);
  };
  for (const TTargetState& T : S.Targets) {
    AddVertex(T.Pos);
    AddVertex(T.Del);
    Add(&T.Points, sizeof T.Points);
  }
  Add(&S.Shots, sizeof S.Shots);
  AddVertex(S.Camera.Pose.Src);
  AddVertex(S.Camera.Pose.Dir);
  return Hash;
}
}  // namespace

bool TDemoPlayer::DigestMatches(const TSimulation& Sim, uint64_t Recorded) const {
  const TSceneSnapshot Now = Sim.Snapshot();
  return Recorded == (FDemo.Format < 2 ? Format1Digest(Now) : StateDigest(Now));
}

TDemoStep TDemoPlayer::Step(TSimulation& Sim, double RealMs) {
  // Paused, nothing more is played: what follows the frame shown comes when the play goes on.
  if (FPaused) return {};
  Advance(RealMs);
  return PlayDue(Sim);
}

void TDemoPlayer::Play(TSimulation& Sim, const TDemoEvent& Event) {
  using EKind = TDemoEvent::EKind;
  switch (Event.Kind) {
    case EKind::Ticks:
      return Sim.Tick();
    case EKind::Frame:
      return Sim.Frame();
    case EKind::Digest:
    case EKind::State:
      return;  // compared, not played
    default:
      return Sim.Replay(Event);
  }
}

TDemoStep TDemoPlayer::PlayDue(TSimulation& Sim) {
  TDemoStep Result;
  while (const TDemoEvent* Event = Next()) {
    if (Event->Kind == TDemoEvent::EKind::Digest && !DigestMatches(Sim, Event->Digest)) {
      PlayOnToState(Sim, Result);
      return Result;
    }
    Play(Sim, *Event);
    // Drawn once the step is done: at speed, frames are skipped.
    if (Event->Kind == TDemoEvent::EKind::Frame) Result.FrameDue = true;
  }
  return Result;
}

void TDemoPlayer::PlayOnToState(TSimulation& Sim, TDemoStep& Result) {
  Result.WentItsOwnWay = true;
  Result.At = ClockText();
  FPlayMs = std::numeric_limits<double>::infinity();
  // A demo of format 1 holds no states: nothing to play on to.
  if (FDemo.Format < 2) FIndex = FDemo.Events.size();
  while (const TDemoEvent* Event = Next()) {
    if (Event->Kind == TDemoEvent::EKind::State && Event->State) {
      Result.What = FirstDifference(*Event->State, Sim.Snapshot());
      if (!Result.What.empty() && ClockText() != Result.At) Result.What += ", at " + ClockText();
      break;
    }
    Play(Sim, *Event);
  }
  FIndex = FDemo.Events.size();
}

TDemoStep TDemoPlayer::PlayToEnd(TSimulation& Sim) {
  FPlayMs = std::numeric_limits<double>::infinity();
  return PlayDue(Sim);
}

std::string TDemoStep::Text() const {
  return "went its own way at " + At + (What.empty() ? "" : ": " + What);
}

std::string DemoWentItsOwnWay(const TDemoPlayer& Player, const TDemoStep& Step) {
  return "The demo went its own way at " + Step.At + " (recorded by " + Player.Demo().Program + ")" +
         (Step.What.empty() ? "" : ": " + Step.What) + ".";
}

std::string DemoCutShort(const TDemo& Demo) {
  return "The demo was cut short at " + DemoClockText(Demo.Ticks, Demo.TickMs) + ".";
}
