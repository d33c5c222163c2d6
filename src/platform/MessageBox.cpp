/*
 * Passes each message to the installed sink, or prints caption and text to standard error without
 * one; the icon reaches only the sink.
 */
#include "platform/MessageBox.h"

#include <cstdio>

namespace {
MessageBoxSink& Sink() {
  static MessageBoxSink sink;
  return sink;
}
}  // namespace

void SetMessageBoxSink(MessageBoxSink NewSink) {
  Sink() = std::move(NewSink);
}

void ShowMessageBox(const std::string& Text, const std::string& Caption, EBoxIcon Icon) {
  if (Sink()) {
    Sink()(Text, Caption, Icon);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Text.c_str());
}
