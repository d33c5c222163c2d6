// libFuzzer target: any bytes as a mimeapps.list and as a desktop entry, and the entry's Exec line (or
// the bytes themselves) turned into a command. A command either is refused or names a program that the
// address did not choose, with the address whole inside one argument.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/DesktopEntries.h"

namespace {
const std::string kUrl = "https://virelune.example/\"' $(x)`y`;%u";

void CheckCommand(std::string_view Exec) {
  std::string FileName;
  std::vector<std::string> Params;
  if (!BuildCommandLine(Exec, kUrl, FileName, Params, {"icon", "name", "/apps/e.desktop"})) {
    if (!FileName.empty() || !Params.empty()) std::abort();
    return;
  }
  if (FileName.empty() || FileName.find(kUrl) != std::string::npos) std::abort();
  bool UrlFound = false;
  for (const std::string& Param : Params) UrlFound |= Param.find(kUrl) != std::string::npos;
  if (!UrlFound) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PATH", "/usr/bin:/bin", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  const TMimeAppsList List = ParseMimeAppsList(Text);
  for (const auto* Group : {&List.Default, &List.Added, &List.Removed})
    for (const auto& [Type, Ids] : *Group)
      for (const std::string& Id : Ids)
        if (Id.empty()) std::abort();
  const TDesktopEntry Entry = ParseDesktopEntry(Text);
  if (Entry.Usable && Entry.Exec.empty()) std::abort();
  CheckCommand(Entry.Exec);
  CheckCommand(Text);
  return 0;
}
