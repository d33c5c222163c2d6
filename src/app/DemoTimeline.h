// The timeline over the bottom of the scene while a demo plays: where it lies, what a place on it means,
// when it shows, and its drawing. Window thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class TDemoPlayer;

class TDemoTimeline {
 public:
  using TClock = std::chrono::steady_clock;
  // How long it shows after the mouse last moved, as a video player's controls do.
  static constexpr auto ShowFor = std::chrono::seconds(3);

  // Its place in a panel of Width x Height window pixels, Y from the top as the mouse gives it: the strip
  // and, in it, the track from TrackLeft to TrackRight.
  struct TLayout {
    int Top, Bottom, TrackLeft, TrackRight, TrackY;
  };
  static TLayout Layout(int Width, int Height);
  // Whether a place is on the strip; the part of the demo at a place's X, 0 to 1.
  static bool Contains(const TLayout& At, int X, int Y);
  static double PartAt(const TLayout& At, int X);

  // The mouse moved (At: its place; none when it left the panel). Returns whether the picture changes.
  bool MouseMoved(std::optional<int> X, int Y, int Width, int Height, TClock::time_point Now = TClock::now());
  // Shows it for ShowFor from now, as a seek by a key does.
  void Show(TClock::time_point Now = TClock::now()) { FMovedAt = Now; }
  // Whether it shows now: the mouse moved (or a key sought) within ShowFor, or drags on it.
  bool Shown(TClock::time_point Now = TClock::now()) const;
  // Whether Shown changed since the last call: the picture is due.
  bool ShownChanged(TClock::time_point Now = TClock::now());
  // A drag that started on it.
  bool Dragging = false;
  // The place the mouse hovers on it, if any.
  std::optional<int> HoverX() const { return FOver ? FX : std::nullopt; }
  // The frame of Player at a place's X.
  static size_t FrameAt(const TDemoPlayer& Player, const TLayout& At, int X);

  // Draws it over the scene (the overlay's coordinates, origin at the lower left) for Player, with the
  // part marked (in ticks), if any.
  void Draw(const TDemoPlayer& Player, int Width, int Height, std::optional<int64_t> MarkIn,
            std::optional<int64_t> MarkOut) const;

 private:
  TClock::time_point FMovedAt{};
  std::optional<int> FX;
  bool FOver = false;
  bool FWasShown = false;
};
