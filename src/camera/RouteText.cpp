#include "camera/RouteText.h"

#include <stdexcept>

std::vector<TRteInfo> ParseRouteLines(const std::vector<std::string>& Lines) {
  std::vector<TRteInfo> Checkpoints;
  for (const std::string& Line : Lines)
    if (!Line.empty()) Checkpoints.push_back(ParseRouteLine(Line));
  return Checkpoints;
}

std::string WithoutLastCheckpoint(std::string_view Bytes, const std::string& FileName) {
  const TTextLines Text = DecodeTextLines(Bytes, FileName);
  if (ParseRouteLines(Text.Lines).empty())
    throw std::runtime_error("The route file \"" + FileName + "\" has no checkpoints.");
  const std::vector<TLineSpan> Spans = LineSpans(Bytes, Text.Encoding);
  size_t Last = Spans.size();
  while (Text.Lines[--Last].empty()) {
  }
  std::string Shorter(Bytes.substr(0, Spans[Last].Begin));
  Shorter += Bytes.substr(Spans[Last].Next);
  return Shorter;
}
