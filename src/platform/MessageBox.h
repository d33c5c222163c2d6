// The program's message boxes: no owner window and an OK button; set-up failures carry an error icon.
#pragma once

#include <functional>
#include <string>

enum class EBoxIcon { None, Error };

// Shows the box and returns when the user has closed it. Window thread only.
void ShowMessageBox(const std::string& Text, const std::string& Caption, EBoxIcon Icon);
inline void ShowErrorBox(const std::string& Text, const std::string& Caption) {
  ShowMessageBox(Text, Caption, EBoxIcon::Error);
}

// Where boxes go: the program installs the toolkit's box at start (InstallToolkitMessageBoxes), tests
// a recorder. Without a sink the text is written to the standard error stream.
using MessageBoxSink =
    std::function<void(const std::string& Text, const std::string& Caption, EBoxIcon Icon)>;
void SetMessageBoxSink(MessageBoxSink Sink);

// The toolkit's modal message box as the sink.
void InstallToolkitMessageBoxes();
