// Virelune: start-up and the message loop.
#include <QApplication>
#include <QSurfaceFormat>
#include <cstdio>

#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "platform/MessageBox.h"
#include "platform/qt/DisplayCheck.h"
#include "platform/qt/TerminationSignals.h"

int main(int argc, char** argv) {
  // 1. Without a display there is nothing to show: say so in one line.
  if (const std::string Reason = MissingDisplayReason(); !Reason.empty()) {
    std::fprintf(stderr, "%s\n", Reason.c_str());
    return EXIT_FAILURE;
  }
  ReportUnreachableDisplayAsOneLine();

  // 2. The toolkit. The program reads no command line: only its own name is passed on.
  int ArgCount = argc > 0 ? 1 : 0;
  QSurfaceFormat::setDefaultFormat(TOpenGLPanel::PixelFormat());
  QApplication Application(ArgCount, argv);
  QApplication::setApplicationName("Virelune");
  QApplication::setDesktopFileName("example.virelune.Virelune");

  InstallToolkitMessageBoxes();
  CloseWindowsOnTerminationSignals();

  // 3. The main window, shown until it is closed.
  TMainForm Form;
  Form.show();
  return QApplication::exec();
}
