#include <gtest/gtest.h>

#include <vector>

#include "scene/cLand.h"

namespace {

TEST(CompassPointOf, UsesTheOverlaysSectorFactor) {
  const std::pair<double, const char*> kCases[] = {{0, "N"},      {22.5, "NE"}, {45, "NE"},    {67.5, "NE"},
                                                   {67.6, "E"},   {90, "E"},    {180, "S"},    {270, "W"},
                                                   {337.5, "NW"}, {337.6, "N"}, {-337.5, "N"}, {359.9, "N"}};
  for (const auto& [AngH, Name] : kCases) EXPECT_STREQ(CompassPointOf(AngH), Name) << AngH;
}

TEST(FrameTimeText, MillisecondsAboveOneElseMicroseconds) {
  const std::pair<double, const char*> kCases[] = {{1.0, "1000.0µs"}, {2.5, "2.5ms"}, {0.25, "250.0µs"},
                                                   {1.04, "1.0ms"},   {0, "0.0µs"},   {33.36, "33.4ms"}};
  for (const auto& [Milliseconds, Text] : kCases)
    EXPECT_EQ(FrameTimeText(Milliseconds), Text) << Milliseconds;
}

// One slow frame among fast ones: the overlay shows it once the 12-frame window it fell in has closed,
// for the whole of the next window, and then the peak of that next window.
TEST(FrameTimeWindow, ShowsThePeakOfTheLastClosedWindow) {
  cLand Land;
  std::vector<double> Shown;
  for (int Frame = 1; Frame <= 36; ++Frame) {
    Land.Update();
    Land.StepFrameTimeWindow(Frame == 5 ? 40.0 : 2.0);
    Shown.push_back(Land.FrmTimeShw);
  }
  for (int Frame = 1; Frame <= 36; ++Frame) {
    const double Expected = Frame < 12 ? 0 : Frame < 24 ? 40.0 : 2.0;
    EXPECT_EQ(Shown[size_t(Frame - 1)], Expected) << "frame " << Frame;
  }
}

}  // namespace
