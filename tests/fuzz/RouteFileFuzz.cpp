// libFuzzer target: any bytes as a route file, through the text-lines reader and the route line parser.
// A file is either refused with a message or read into lines that are written back and read again
// unchanged.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "camera/RouteLine.h"
#include "platform/TextLinesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TTextLines Text;
  try {
    Text = DecodeTextLines(std::string_view(reinterpret_cast<const char*>(Data), Size), "Route.txt");
  } catch (const ETextFileError&) {
    return 0;
  }
  for (const std::string& Line : Text.Lines) {
    if (Line.empty()) continue;
    try {
      ParseRouteLine(Line);
    } catch (const std::runtime_error&) {
      break;  // the load stops at the first bad line
    }
  }
  const TTextLines Again = DecodeTextLines(EncodeTextLines(Text), "Route.txt");
  if (Again.Lines != Text.Lines || Again.Encoding != Text.Encoding) std::abort();
  return 0;
}
