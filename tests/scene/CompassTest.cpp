/*
 * Checks compass names at the sector edges: 22.5 and 67.5 both give NE, 67.6 already E, 337.5 is
 * still NW and 337.6 wraps to N.
 */
#include <gtest/gtest.h>

#include "scene/cLand.h"

namespace {

TEST(CompassPointOf, UsesTheOverlaysSectorFactor) {
  const std::pair<double, const char*> kCases[] = {{0, "N"},      {22.5, "NE"}, {45, "NE"},    {67.5, "NE"},
                                                   {67.6, "E"},   {90, "E"},    {180, "S"},    {270, "W"},
                                                   {337.5, "NW"}, {337.6, "N"}, {-337.5, "N"}, {359.9, "N"}};
  for (const auto& [AngH, Name] : kCases) EXPECT_STREQ(CompassPointOf(AngH), Name) << AngH;
}

}  // namespace
