// libFuzzer target: any bytes as a route file, through the text-lines reader, the route line parser and
// taking back the last checkpoint. A file is either refused with a message or read into lines that are
// written back and read again unchanged; taking back either refuses with a message or leaves one
// checkpoint fewer and every other line as it was.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "camera/RouteText.h"
#include "platform/TextLinesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  TTextLines Text;
  try {
    Text = DecodeTextLines(Bytes, "Route.txt");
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

  std::string Shorter;
  try {
    Shorter = WithoutLastCheckpoint(Bytes, "Route.txt");
  } catch (const std::runtime_error& Error) {
    if (std::string_view(Error.what()).empty()) std::abort();
    return 0;
  }
  std::vector<std::string> Kept = Text.Lines;
  size_t Last = Kept.size();
  while (Last > 0 && Kept[Last - 1].empty()) --Last;
  if (Last == 0) std::abort();  // nothing to take back, yet it did
  Kept.erase(Kept.begin() + std::ptrdiff_t(Last - 1));
  const TTextLines After = DecodeTextLines(Shorter, "Route.txt");
  if (After.Lines != Kept) std::abort();
  // Only Windows-1252 may come to read as UTF-8, when what is left is plain ASCII.
  if (After.Encoding != Text.Encoding &&
      !(Text.Encoding == ETextEncoding::Windows1252 && After.Encoding == ETextEncoding::Utf8))
    std::abort();
  // One run of bytes went; every other byte is as it was.
  if (Shorter.size() >= Bytes.size()) std::abort();
  size_t Same = 0;
  while (Same < Shorter.size() && Shorter[Same] == Bytes[Same]) ++Same;
  if (Bytes.substr(Bytes.size() - (Shorter.size() - Same)) != std::string_view(Shorter).substr(Same))
    std::abort();
  return 0;
}
