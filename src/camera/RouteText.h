// A route file's text as the route reader reads it: its checkpoints, and its bytes with the last one
// taken back. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "camera/RouteLine.h"
#include "platform/TextLinesFile.h"

// The checkpoints of the lines, one for each non-empty line in order. Throws ParseRouteLine's message at
// the first bad line.
std::vector<TRteInfo> ParseRouteLines(const std::vector<std::string>& Lines);

// A route file's bytes without its last checkpoint's line and that line's end; every other byte stays,
// and with them the encoding and the line ends. Throws the reader's message for bytes it cannot read as a
// route, "The route file "<name>" has no checkpoints." when no line is left to take back, and another
// message when the other lines would no longer read as they did.
std::string WithoutLastCheckpoint(std::string_view Bytes, const std::string& FileName);
