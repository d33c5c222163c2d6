// The main window's measures in pixels: its client area at start, which the side panels' places are
// laid out for, and the least outer size (frame included) the user can shrink it to.
#pragma once

inline constexpr int StartClientWidth = 800, StartClientHeight = 600;
inline constexpr int MinimumOuterWidth = 400, MinimumOuterHeight = 300;
