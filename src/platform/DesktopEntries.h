// The desktop's own association data, read by the freedesktop rules: which application opens a MIME
// type (mimeapps.list files and mimeinfo.cache), what its desktop entry says, and how its Exec line turns
// into a program and an argument vector. Nothing here runs a shell or expands anything but the
// desktop-entry field codes. No Qt, so the readers can be fuzzed. Any thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The folders the lookup reads, each without a trailing "/".
struct TXdgDirs {
  std::string ConfigHome;               // $XDG_CONFIG_HOME, or ~/.config
  std::vector<std::string> ConfigDirs;  // $XDG_CONFIG_DIRS, or /etc/xdg
  std::string DataHome;                 // $XDG_DATA_HOME, or ~/.local/share
  std::vector<std::string> DataDirs;    // $XDG_DATA_DIRS, or /usr/local/share:/usr/share
  std::vector<std::string> Desktops;    // $XDG_CURRENT_DESKTOP, lower-cased, in its order
};

// The folders as the environment names them now.
TXdgDirs XdgDirsFromEnvironment();

// One mimeapps.list (or mimeinfo.cache, whose one group reads as Added): desktop ids by MIME type.
struct TMimeAppsList {
  std::map<std::string, std::vector<std::string>> Default, Added, Removed;
};
TMimeAppsList ParseMimeAppsList(std::string_view Text);

// What the lookup needs of a desktop entry's main group. Values have their string escapes undone.
struct TDesktopEntry {
  bool Usable = false;  // a [Desktop Entry] of type Application with an Exec, not hidden
  std::string Name, Exec, Icon, TryExec;
  std::vector<std::string> MimeTypes;
};
TDesktopEntry ParseDesktopEntry(std::string_view Text);

// The application that opens MimeType: the first usable default of the lists in precedence order (the
// user's own, desktop-specific first, before the system's) that is associated with the type (its entry
// lists the type, or a list adds it), else the first usable entry that the lists add or the caches name.
// An association removed by a list is skipped in that list and every list of lower precedence, and in
// the caches. An entry whose TryExec program is not installed is not usable. A desktop id names a file
// below an applications folder with each "/" read as "-". Location is the desktop file's path.
struct TMimeHandler {
  std::string DesktopId, Location;
  TDesktopEntry Entry;
};
std::optional<TMimeHandler> FindMimeHandler(const std::string& MimeType, const TXdgDirs& Dirs);

// Exec's arguments by the desktop-entry quoting rules (blanks separate, double quotes group, a backslash
// in quotes escapes the next character); nullopt for an unterminated quote. Field codes stay as written.
std::optional<std::vector<std::string>> SplitExec(std::string_view Exec);

// A program to start, and its arguments.
struct TProgramStart {
  std::string Program;
  std::vector<std::string> Arguments;
};

// The program the handler's Exec line starts and its arguments, with what it opens as one argument, in
// place of the first %u, %U, %f or %F, or appended when there is none: Url (encoded as an address is) for
// the address codes, and for the file codes Path when the target is a local file (Path not empty), else
// Url; appended, Url. %i, %c and %k give the entry's icon, name and file, %% a "%", every other field
// code nothing. A program named without a folder is looked up in PATH. Nothing when the line is empty or
// unreadable or the program is not found.
std::optional<TProgramStart> BuildCommandLine(const TMimeHandler& Handler, const std::string& Url,
                                              const std::string& Path = {});

// The full path of an executable file Name in one of PATH's folders, or empty.
std::string FindInSystemDirs(const std::string& Name);
