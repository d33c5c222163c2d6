// The program's error message box: no owner window, an error icon and an OK button.
#pragma once

#include <functional>
#include <string>

// Shows the box and returns when the user has closed it. Window thread only.
void ShowErrorBox(const std::string& Text, const std::string& Caption);

// Tests replace the box with a sink (to record or print what would be shown); null restores the box.
using ErrorBoxSink = std::function<void(const std::string& Text, const std::string& Caption)>;
void SetErrorBoxSink(ErrorBoxSink Sink);
