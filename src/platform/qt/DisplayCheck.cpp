/*
 * Reports a missing or unreachable display in a single line. The environment shows whether a
 * display is named at all; that a named one cannot be opened comes out only while the toolkit
 * starts, so a message handler watches for it. The handler must therefore be installed before the
 * application object is created.
 */
#include "platform/qt/DisplayCheck.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {
bool IsSet(const char* Name) {
  const char* Value = std::getenv(Name);
  // A variable that is set but empty counts as not set.
  return Value && *Value;
}

QtMessageHandler PreviousHandler = nullptr;

bool IsDisplayFailure(const QString& Message) {
  return Message.contains("could not connect to display") ||
         Message.contains("Could not load the Qt platform plugin") ||
         Message.contains("no Qt platform plugin could be initialized");
}

void FatalDisplayHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  if (IsDisplayFailure(Message)) {
    // The toolkit's warnings lead up to its fatal message; only the one line below is printed.
    if (Type != QtFatalMsg) return;
    const char* Display = std::getenv("DISPLAY");
    std::fprintf(stderr, "Virelune cannot start: the display \"%s\" cannot be opened.\n",
                 Display ? Display : "");
    std::fflush(stderr);
    // Returning from a fatal message would let the toolkit abort; _Exit gives a plain status
    // instead and runs no atexit handlers or static destructors.
    std::_Exit(EXIT_FAILURE);
  }
  if (PreviousHandler) PreviousHandler(Type, Context, Message);
}
}  // namespace

std::string MissingDisplayReason() {
  if (IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) return {};
  return "Virelune cannot start: no display is available (DISPLAY is not set). Run it on a desktop, "
         "or headless under xvfb-run.";
}

void ReportUnreachableDisplayAsOneLine() {
  PreviousHandler = qInstallMessageHandler(FatalDisplayHandler);
}
