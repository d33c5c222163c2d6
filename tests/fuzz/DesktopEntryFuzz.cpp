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
  TMimeHandler Handler;
  Handler.Location = "/apps/e.desktop";
  Handler.Entry.Name = "name";
  Handler.Entry.Exec = std::string(Exec);
  Handler.Entry.Icon = "icon";
  const auto Start = BuildCommandLine(Handler, kUrl);
  if (!Start) return;
  if (Start->Program.empty() || Start->Program.find(kUrl) != std::string::npos) std::abort();
  bool UrlFound = false;
  for (const std::string& Argument : Start->Arguments) UrlFound |= Argument.find(kUrl) != std::string::npos;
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
