#include "platform/DesktopEntries.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <utility>

#include "platform/FileNames.h"

namespace {
// Association files are a few kilobytes; anything far larger is not one.
constexpr off_t MaxKeyFileBytes = 1 << 20;

std::string_view Trim(std::string_view Text) {
  const auto Blank = [](char C) { return C == ' ' || C == '\t' || C == '\r'; };
  while (!Text.empty() && Blank(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && Blank(Text.back())) Text.remove_suffix(1);
  return Text;
}

std::vector<std::string> Split(std::string_view Text, char Separator) {
  std::vector<std::string> Parts;
  size_t Start = 0;
  while (Start <= Text.size()) {
    const size_t End = std::min(Text.find(Separator, Start), Text.size());
    const std::string_view Part = Trim(Text.substr(Start, End - Start));
    if (!Part.empty()) Parts.emplace_back(Part);
    Start = End + 1;
  }
  return Parts;
}

// Calls Visit(Group, Key, Value) for every "Key=Value" line of a key file; comments and blank lines are
// skipped, and a line that is neither a group, a comment nor an assignment is ignored.
template <typename Visitor>
void ForEachKey(std::string_view Text, Visitor&& Visit) {
  std::string Group;
  size_t Start = 0;
  while (Start < Text.size()) {
    const size_t End = std::min(Text.find('\n', Start), Text.size());
    const std::string_view Line = Trim(Text.substr(Start, End - Start));
    Start = End + 1;
    if (Line.empty() || Line.front() == '#') continue;
    if (Line.front() == '[') {
      const size_t Close = Line.find(']');
      Group = Close == std::string_view::npos ? std::string() : std::string(Line.substr(1, Close - 1));
      continue;
    }
    const size_t Equals = Line.find('=');
    if (Equals == std::string_view::npos) continue;
    Visit(std::string_view(Group), Trim(Line.substr(0, Equals)), Trim(Line.substr(Equals + 1)));
  }
}

// A desktop entry's string escapes: \s, \n, \t, \r and \\. Any other backslash stays as written, for
// the Exec quoting to read.
std::string UnescapeValue(std::string_view Value) {
  std::string Out;
  for (size_t i = 0; i < Value.size(); ++i) {
    if (Value[i] != '\\' || i + 1 == Value.size()) {
      Out.push_back(Value[i]);
      continue;
    }
    switch (Value[i + 1]) {
      case 's':
        Out.push_back(' ');
        break;
      case 'n':
        Out.push_back('\n');
        break;
      case 't':
        Out.push_back('\t');
        break;
      case 'r':
        Out.push_back('\r');
        break;
      case '\\':
        Out.push_back('\\');
        break;
      default:
        Out.append(Value.substr(i, 2));
        break;
    }
    ++i;
  }
  return Out;
}

// A regular file's content, or nothing: a folder, a device, a pipe or a huge file is not read.
std::optional<std::string> ReadKeyFile(const std::string& Path) {
  struct stat Info {};
  if (::stat(Path.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_size > MaxKeyFileBytes)
    return std::nullopt;
  std::ifstream File(Path, std::ios::binary);
  if (!File) return std::nullopt;
  std::string Text(size_t(Info.st_size), '\0');
  File.read(Text.data(), Info.st_size);
  Text.resize(size_t(File.gcount()));
  return Text;
}

std::string AbsoluteOr(const char* Variable, std::string Fallback) {
  const char* Value = std::getenv(Variable);
  return Value && Value[0] == '/' ? std::string(Value) : std::move(Fallback);
}

std::vector<std::string> AbsoluteListOr(const char* Variable, std::string_view Fallback) {
  const char* Value = std::getenv(Variable);
  std::vector<std::string> Dirs;
  for (std::string& Dir : Split(Value && *Value ? std::string_view(Value) : Fallback, ':'))
    if (Dir.front() == '/') Dirs.push_back(std::move(Dir));
  return Dirs;
}

std::string HomeFolder() {
  if (const char* Home = std::getenv("HOME"); Home && Home[0] == '/') return Home;
  const passwd* User = ::getpwuid(::getuid());
  return User && User->pw_dir ? User->pw_dir : "/";
}

// A desktop id names a file in an applications folder, never a path of its own.
bool IsPlainDesktopId(const std::string& Id) {
  return !Id.empty() && Id.front() != '.' && Id.find('/') == std::string::npos;
}

bool IsFolder(const std::string& Path) {
  struct stat Info {};
  return ::stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

bool IsRegularFile(const std::string& Path) {
  struct stat Info {};
  return ::stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

bool IsExecutableFile(const std::string& Path) {
  return IsRegularFile(Path) && ::access(Path.c_str(), X_OK) == 0;
}

// The file below Folder whose id is Rest: each "-" of the id may stand for a "/" (kde-net-web.desktop is
// kde/net/web.desktop, kde-net/web.desktop, ...). The plain name is tried first, then the subfolders in
// the order of their dashes; only existing folders are entered, so the search stays small.
std::optional<std::string> FindDesktopFile(const std::string& Folder, std::string_view Rest) {
  const std::string Plain = Folder + "/" + std::string(Rest);
  if (IsRegularFile(Plain)) return Plain;
  for (size_t Dash = Rest.find('-'); Dash != std::string_view::npos; Dash = Rest.find('-', Dash + 1)) {
    if (Dash == 0 || Dash + 1 == Rest.size()) continue;
    const std::string Sub = Folder + "/" + std::string(Rest.substr(0, Dash));
    if (!IsFolder(Sub)) continue;
    if (auto Found = FindDesktopFile(Sub, Rest.substr(Dash + 1))) return Found;
  }
  return std::nullopt;
}

// TryExec names a program that must be installed: a path that is executable, or a name found in PATH.
bool TryExecFound(const std::string& TryExec) {
  if (TryExec.empty()) return true;
  if (TryExec.find('/') == std::string::npos) return !FindInSystemDirs(TryExec).empty();
  return TryExec.front() == '/' && IsExecutableFile(TryExec);
}

std::optional<TMimeHandler> LoadHandler(const std::string& Id, const TXdgDirs& Dirs) {
  if (!IsPlainDesktopId(Id)) return std::nullopt;
  std::vector<std::string> Folders{Dirs.DataHome};
  Folders.insert(Folders.end(), Dirs.DataDirs.begin(), Dirs.DataDirs.end());
  for (const std::string& Folder : Folders)
    if (const auto Location = FindDesktopFile(Folder + "/applications", Id)) {
      // The first file found for an id is the entry, usable or not.
      const auto Text = ReadKeyFile(*Location);
      if (!Text) return std::nullopt;
      TDesktopEntry Entry = ParseDesktopEntry(*Text);
      if (!Entry.Usable || !TryExecFound(Entry.TryExec)) return std::nullopt;
      return TMimeHandler{Id, *Location, std::move(Entry)};
    }
  return std::nullopt;
}

// The mimeapps.list files in precedence order: per folder the desktop-specific ones first.
std::vector<std::string> MimeAppsListFiles(const TXdgDirs& Dirs) {
  std::vector<std::string> Folders{Dirs.ConfigHome};
  Folders.insert(Folders.end(), Dirs.ConfigDirs.begin(), Dirs.ConfigDirs.end());
  Folders.push_back(Dirs.DataHome + "/applications");
  for (const std::string& Data : Dirs.DataDirs) Folders.push_back(Data + "/applications");
  std::vector<std::string> Files;
  for (const std::string& Folder : Folders) {
    for (const std::string& Desktop : Dirs.Desktops)
      Files.push_back(Folder + "/" + Desktop + "-mimeapps.list");
    Files.push_back(Folder + "/mimeapps.list");
  }
  return Files;
}

const std::vector<std::string>& IdsFor(const std::map<std::string, std::vector<std::string>>& Group,
                                       const std::string& MimeType) {
  static const std::vector<std::string> None;
  const auto Found = Group.find(MimeType);
  return Found == Group.end() ? None : Found->second;
}
}  // namespace

TXdgDirs XdgDirsFromEnvironment() {
  const std::string Home = HomeFolder();
  TXdgDirs Dirs;
  Dirs.ConfigHome = AbsoluteOr("XDG_CONFIG_HOME", Home + "/.config");
  Dirs.ConfigDirs = AbsoluteListOr("XDG_CONFIG_DIRS", "/etc/xdg");
  Dirs.DataHome = AbsoluteOr("XDG_DATA_HOME", Home + "/.local/share");
  Dirs.DataDirs = AbsoluteListOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  if (const char* Desktops = std::getenv("XDG_CURRENT_DESKTOP"))
    for (std::string Desktop : Split(Desktops, ':')) {
      Desktop = LowerAscii(std::move(Desktop));
      // The name becomes part of a file name.
      if (Desktop.find('/') == std::string::npos && Desktop.front() != '.') Dirs.Desktops.push_back(Desktop);
    }
  return Dirs;
}

TMimeAppsList ParseMimeAppsList(std::string_view Text) {
  TMimeAppsList List;
  ForEachKey(Text, [&](std::string_view Group, std::string_view Key, std::string_view Value) {
    std::map<std::string, std::vector<std::string>>* Target = nullptr;
    if (Group == "Default Applications")
      Target = &List.Default;
    else if (Group == "Added Associations" || Group == "MIME Cache")
      Target = &List.Added;
    else if (Group == "Removed Associations")
      Target = &List.Removed;
    if (!Target) return;
    auto& Ids = (*Target)[std::string(Key)];
    for (std::string& Id : Split(Value, ';'))
      if (std::find(Ids.begin(), Ids.end(), Id) == Ids.end()) Ids.push_back(std::move(Id));
  });
  return List;
}

TDesktopEntry ParseDesktopEntry(std::string_view Text) {
  TDesktopEntry Entry;
  std::string Type;
  bool Hidden = false;
  ForEachKey(Text, [&](std::string_view Group, std::string_view Key, std::string_view Value) {
    if (Group != "Desktop Entry") return;
    if (Key == "Type")
      Type = Value;
    else if (Key == "Name")
      Entry.Name = UnescapeValue(Value);
    else if (Key == "Exec")
      Entry.Exec = UnescapeValue(Value);
    else if (Key == "Icon")
      Entry.Icon = UnescapeValue(Value);
    else if (Key == "TryExec")
      Entry.TryExec = UnescapeValue(Value);
    else if (Key == "MimeType")
      Entry.MimeTypes = Split(Value, ';');
    else if (Key == "Hidden")
      Hidden = Value == "true";
  });
  Entry.Usable = Type == "Application" && !Entry.Exec.empty() && !Hidden;
  return Entry;
}

std::optional<TMimeHandler> FindMimeHandler(const std::string& MimeType, const TXdgDirs& Dirs) {
  std::vector<TMimeAppsList> Lists;
  for (const std::string& File : MimeAppsListFiles(Dirs))
    if (const auto Text = ReadKeyFile(File)) Lists.push_back(ParseMimeAppsList(*Text));

  // Removed[i]: what list i and those above it removed.
  std::vector<std::set<std::string>> Removed(Lists.size());
  for (size_t i = 0; i < Lists.size(); ++i) {
    if (i > 0) Removed[i] = Removed[i - 1];
    const auto& Ids = IdsFor(Lists[i].Removed, MimeType);
    Removed[i].insert(Ids.begin(), Ids.end());
  }
  // The ids that a list adds for the type where no list above it removed them.
  std::set<std::string> AddedAnywhere;
  for (size_t i = 0; i < Lists.size(); ++i)
    for (const std::string& Id : IdsFor(Lists[i].Added, MimeType))
      if (!Removed[i].count(Id)) AddedAnywhere.insert(Id);
  const auto Try = [&](const std::string& Id,
                       const std::set<std::string>& Skip) -> std::optional<TMimeHandler> {
    if (Skip.count(Id)) return std::nullopt;
    return LoadHandler(Id, Dirs);
  };

  // A default counts only for an application associated with the type.
  for (size_t i = 0; i < Lists.size(); ++i)
    for (const std::string& Id : IdsFor(Lists[i].Default, MimeType))
      if (auto Handler = Try(Id, Removed[i])) {
        const auto& Types = Handler->Entry.MimeTypes;
        if (AddedAnywhere.count(Id) || std::find(Types.begin(), Types.end(), MimeType) != Types.end())
          return Handler;
      }
  for (size_t i = 0; i < Lists.size(); ++i)
    for (const std::string& Id : IdsFor(Lists[i].Added, MimeType))
      if (auto Handler = Try(Id, Removed[i])) return Handler;

  const std::set<std::string> AllRemoved = Removed.empty() ? std::set<std::string>() : Removed.back();
  std::vector<std::string> CacheFolders{Dirs.DataHome};
  CacheFolders.insert(CacheFolders.end(), Dirs.DataDirs.begin(), Dirs.DataDirs.end());
  for (const std::string& Folder : CacheFolders)
    if (const auto Text = ReadKeyFile(Folder + "/applications/mimeinfo.cache")) {
      const TMimeAppsList Cache = ParseMimeAppsList(*Text);
      for (const std::string& Id : IdsFor(Cache.Added, MimeType))
        if (auto Handler = Try(Id, AllRemoved)) return Handler;
    }
  return std::nullopt;
}

std::optional<std::vector<std::string>> SplitExec(std::string_view Exec) {
  std::vector<std::string> Args;
  std::string Current;
  bool InArg = false, InQuotes = false;
  for (size_t i = 0; i < Exec.size(); ++i) {
    const char C = Exec[i];
    if (InQuotes) {
      if (C == '"') {
        InQuotes = false;
      } else if (C == '\\' && i + 1 < Exec.size() &&
                 std::string_view("\"`$\\").find(Exec[i + 1]) != std::string_view::npos) {
        Current.push_back(Exec[++i]);
      } else {
        Current.push_back(C);
      }
    } else if (C == ' ' || C == '\t' || C == '\n') {
      if (InArg) Args.push_back(std::move(Current));
      Current.clear();
      InArg = false;
    } else if (C == '"') {
      InQuotes = InArg = true;
    } else if (C == '\\' && i + 1 < Exec.size()) {
      Current.push_back(Exec[++i]);
      InArg = true;
    } else {
      Current.push_back(C);
      InArg = true;
    }
  }
  if (InQuotes) return std::nullopt;
  if (InArg) Args.push_back(std::move(Current));
  return Args;
}

std::string FindInSystemDirs(const std::string& Name) {
  const char* Path = std::getenv("PATH");
  if (!Path || Name.empty() || Name.find('/') != std::string::npos) return {};
  for (const std::string& Folder : Split(Path, ':')) {
    if (Folder.front() != '/') continue;  // a relative entry would depend on the current folder
    const std::string Candidate = Folder + (Folder.back() == '/' ? "" : "/") + Name;
    if (IsExecutableFile(Candidate)) return Candidate;
  }
  return {};
}

std::optional<TProgramStart> BuildCommandLine(const TMimeHandler& Handler, const std::string& Url,
                                              const std::string& Path) {
  const TDesktopEntry& Entry = Handler.Entry;
  const auto Args = SplitExec(Entry.Exec);
  if (!Args || Args->empty() || Args->front().empty()) return std::nullopt;
  // The program is the entry's own: a field code there would let the address name it.
  const std::string& Program = Args->front();
  if (Program.find('%') != std::string::npos) return std::nullopt;
  TProgramStart Start;
  Start.Program = Program.find('/') == std::string::npos ? FindInSystemDirs(Program) : Program;
  if (Start.Program.empty()) return std::nullopt;
  std::vector<std::string>& Params = Start.Arguments;

  bool UrlPlaced = false;
  for (size_t a = 1; a < Args->size(); ++a) {
    const std::string& Arg = (*Args)[a];
    if (Arg == "%i") {
      if (!Entry.Icon.empty()) Params.insert(Params.end(), {"--icon", Entry.Icon});
      continue;
    }
    std::string Expanded;
    bool HadFieldCode = false;
    for (size_t i = 0; i < Arg.size(); ++i) {
      if (Arg[i] != '%') {
        Expanded.push_back(Arg[i]);
        continue;
      }
      if (++i == Arg.size()) break;
      HadFieldCode = true;
      switch (Arg[i]) {
        case 'u':
        case 'U':
          if (!UrlPlaced) Expanded += Url;
          UrlPlaced = true;
          break;
        case 'f':
        case 'F':
          if (!UrlPlaced) Expanded += Path.empty() ? Url : Path;
          UrlPlaced = true;
          break;
        case 'c':
          Expanded += Entry.Name;
          break;
        case 'k':
          Expanded += Handler.Location;
          break;
        case '%':
          Expanded.push_back('%');
          break;
        default:
          break;  // %i inside a word, the deprecated codes and unknown ones give nothing
      }
    }
    // A word of field codes that gave nothing is no argument at all.
    if (Expanded.empty() && HadFieldCode) continue;
    Params.push_back(std::move(Expanded));
  }
  if (!UrlPlaced) Params.push_back(Url);
  return Start;
}
