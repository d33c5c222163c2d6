/*
 * Parses route lines into checkpoints, and cuts the last one out of a file's raw bytes, decoding
 * the result again to confirm that the remaining lines read the same.
 */
#include "camera/RouteText.h"

#include <cstddef>
#include <stdexcept>

std::vector<TRteInfo> ParseRouteLines(const std::vector<std::string>& Lines) {
  std::vector<TRteInfo> Checkpoints;
  for (const std::string& Line : Lines)
    if (!Line.empty()) Checkpoints.push_back(ParseRouteLine(Line));
  return Checkpoints;
}

std::string WithoutLastCheckpoint(std::string_view Bytes, const std::string& FileName) {
  const TTextLines Text = DecodeTextLines(Bytes, FileName);
  // Every line is parsed here, so a bad line anywhere throws before a byte is cut.
  if (ParseRouteLines(Text.Lines).empty())
    throw std::runtime_error("The route file \"" + FileName + "\" has no checkpoints.");
  const std::vector<TLineSpan> Spans = LineSpans(Bytes, Text.Encoding);
  size_t Last = Spans.size();
  // Steps back over trailing empty lines; the check above guarantees a non-empty one, which ends
  // the loop.
  while (Text.Lines[--Last].empty()) {
  }
  // Empty lines after the checkpoint stay, since only the bytes from its Begin up to its Next are
  // dropped.
  std::string Shorter(Bytes.substr(0, Spans[Last].Begin));
  Shorter += Bytes.substr(Spans[Last].Next);
  // Windows-1252 is known only by not being UTF-8: without the line that made it so, the other lines
  // could read as other characters.
  std::vector<std::string> Kept = Text.Lines;
  Kept.erase(Kept.begin() + std::ptrdiff_t(Last));
  if (DecodeTextLines(Shorter, FileName).Lines != Kept)
    throw std::runtime_error("Without its last checkpoint the route file \"" + FileName +
                             "\" would read as other characters; it is left as it was.");
  return Shorter;
}
