// A line of text shown for a while, as the overlay's notes are. Window thread.
#pragma once

#include <chrono>
#include <string>
#include <utility>

class TTimedText {
 public:
  using TClock = std::chrono::steady_clock;

  void Show(std::string Text, TClock::duration For, TClock::time_point Now = TClock::now()) {
    FText = std::move(Text);
    FUntil = Now + For;
  }
  // The text while it is shown, else nothing.
  std::string At(TClock::time_point Now = TClock::now()) const {
    return Now < FUntil ? FText : std::string();
  }

 private:
  std::string FText;
  TClock::time_point FUntil{};
};
