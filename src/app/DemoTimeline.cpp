/*
 * Lays out, hit-tests and draws the strip over the bottom of a playing demo. Layout is the single
 * source of its geometry, so hit tests, time lookups and drawing agree only when given the same
 * panel size. MouseMoved stores when and where the mouse moved, and Shown and HoverX answer from
 * that; ShownChanged compares with its own previous call, which catches the strip timing out
 * without a mouse event. Draw flips the mouse's downward Y to OpenGL's upward one.
 */
#include "app/DemoTimeline.h"

#include <algorithm>
#include <utility>

#include "demo/DemoPlayer.h"
#include "render/BitmapFont.h"
#include "render/OpenGL.h"

namespace {
constexpr int StripHeight = 34, StripBottom = 24;  // above the shots and the frame time
constexpr int Margin = 12;
}  // namespace

TDemoTimeline::TLayout TDemoTimeline::Layout(int Width, int Height) {
  const int Bottom = Height - StripBottom;
  // The right end is kept past the left, so PartAt never divides by zero: a Width of 20 gives a
  // track from 12 to 13.
  return {Bottom - StripHeight, Bottom, Margin, std::max(Margin + 1, Width - Margin),
          Bottom - StripHeight + 8};
}

bool TDemoTimeline::Contains(const TLayout& At, int X, int Y) {
  return Y >= At.Top && Y <= At.Bottom && X >= At.TrackLeft - Margin && X <= At.TrackRight + Margin;
}

double TDemoTimeline::PartAt(const TLayout& At, int X) {
  return std::clamp(double(X - At.TrackLeft) / double(At.TrackRight - At.TrackLeft), 0.0, 1.0);
}

bool TDemoTimeline::MouseMoved(std::optional<int> X, int Y, int Width, int Height, TClock::time_point Now) {
  // Both old answers must be read before the fields change, as they are computed from them.
  const bool Before = Shown(Now);
  const std::optional<int> HoverBefore = HoverX();
  FMovedAt = Now;
  FX = X;
  FOver = X && Contains(Layout(Width, Height), *X, Y);
  return Before != Shown(Now) || HoverBefore != HoverX();
}

bool TDemoTimeline::Shown(TClock::time_point Now) const {
  // A zero FMovedAt means no move yet; without that test a clock still near its epoch would show
  // the strip.
  return Dragging || (FMovedAt != TClock::time_point{} && Now - FMovedAt < ShowFor);
}

size_t TDemoTimeline::FrameAt(const TDemoPlayer& Player, const TLayout& At, int X) {
  return Player.FrameAtTicks(int64_t(PartAt(At, X) * double(Player.Demo().Ticks) + 0.5));
}

bool TDemoTimeline::ShownChanged(TClock::time_point Now) {
  const bool Is = Shown(Now);
  // Stores the new state while comparing the old, so each change is reported once.
  return std::exchange(FWasShown, Is) != Is;
}

void TDemoTimeline::Draw(const TDemoPlayer& Player, int Width, int Height, std::optional<int64_t> MarkIn,
                         std::optional<int64_t> MarkOut) const {
  // Drawn in the overlay's coordinates: Y up from the bottom.
  const TLayout At = Layout(Width, Height);
  const auto Up = [Height](int Y) { return Height - Y; };
  // At least 1, because XAt divides by it even for a demo without ticks.
  const int64_t Length = std::max<int64_t>(1, Player.Demo().Ticks);
  const auto XAt = [&At, Length](int64_t Ticks) {
    return At.TrackLeft + int(double(At.TrackRight - At.TrackLeft) *
                              double(std::clamp<int64_t>(Ticks, 0, Length)) / double(Length));
  };
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(0, 0, 0, 0.55f);
  glRecti(0, Up(At.Bottom), Width, Up(At.Top));
  glDisable(GL_BLEND);
  // The track, the part played, a demo cut short's end in red, the place of the play.
  const int TrackY = Up(At.TrackY);
  glColor3f(0.45f, 0.45f, 0.45f);
  glRecti(At.TrackLeft, TrackY - 2, At.TrackRight, TrackY + 2);
  const int Now = XAt(Player.TicksDone());
  glColor3f(1, 1, 1);
  glRecti(At.TrackLeft, TrackY - 2, Now, TrackY + 2);
  if (Player.Demo().CutShort) {
    glColor3f(1, 0.2f, 0.2f);
    glRecti(At.TrackRight - 2, TrackY - 7, At.TrackRight + 2, TrackY + 7);
  }
  // The part marked for a video, in yellow: its ends, and the track between them.
  if (MarkIn || MarkOut) {
    const int In = XAt(MarkIn.value_or(0)), Out = XAt(MarkOut.value_or(Length));
    glColor3f(1, 0.85f, 0.2f);
    // Marks in reverse order get no band, but their ends are still drawn.
    if (In < Out) glRecti(In, TrackY + 3, Out, TrackY + 5);
    if (MarkIn) glRecti(In - 1, TrackY - 8, In + 1, TrackY + 8);
    if (MarkOut) glRecti(Out - 1, TrackY - 8, Out + 1, TrackY + 8);
  }
  glColor3f(1, 1, 1);
  glRecti(Now - 4, TrackY - 6, Now + 4, TrackY + 6);
  PrintText(At.TrackLeft, Up(At.Bottom) + 5,
            Player.PlaceText() + (Player.Demo().CutShort ? "  cut short" : ""));
  // The time under the mouse, above the track.
  if (const std::optional<int> X = HoverX()) {
    const int64_t Ticks = int64_t(PartAt(At, *X) * double(Length) + 0.5);
    glColor3f(1, 1, 0.6f);
    // The inner max keeps the clamp's upper bound from falling below 0 in a panel narrower than 40
    // pixels.
    PrintText(std::clamp(*X - 14, 0, std::max(0, Width - 40)), Up(At.Top) + 4,
              DemoClockText(Ticks, Player.Demo().TickMs));
  }
}
