// Opening a web page in the user's browser: the program that the desktop associates with the ".htm"
// type, else the one it names for the address's scheme (x-scheme-handler/https), started on its own with
// the address as one argument. No shell is involved. Window thread.
#pragma once

#include <string>

// The association of a file-name extension (with its dot), as the desktop records it.
struct TExtensionInfo {
  bool Found = false;    // the extension has a MIME type and an application opens it
  std::string Command;   // the application's Exec line as written, empty when none
  std::string IconFile;  // its Icon entry
  int IconIndex = 0;     // always 0: an icon file holds one icon here; nothing reads it
  std::string Name;      // its name, and its desktop file, for the Exec field codes
  std::string DesktopFile;
};
TExtensionInfo GetExtensionInfo(const std::string& Ext);

// True when the browser was started. It outlives the program and leaves no zombie behind. With no
// association, an empty command, a program that is not found or a failed start nothing happens.
bool OpenWebPage(const std::string& Url);

// True when the program the desktop associates with folders (inode/directory) was started on Path, as
// a web page's browser is: given the path itself where its command asks for a file (%f, %F), its
// file:// address otherwise.
bool OpenFolder(const std::string& Path);
