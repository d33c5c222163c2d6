// Virelune: start-up and the message loop.
#include <QApplication>
#include <QSurfaceFormat>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FlightRecorder.h"
#include "app/TMainForm.h"
#include "app/TOpenGLPanel.h"
#include "demo/DemoCheck.h"
#include "platform/MessageBox.h"
#include "platform/qt/DisplayCheck.h"
#include "platform/qt/TerminationSignals.h"

int main(int argc, char** argv) {
  // 1. The command line: nothing opens the window, "--record" makes a video instead.
  const TCommandLine Line = ParseCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  switch (Line.Action) {
    case TCommandLine::EAction::Help:
      std::fputs(CommandLineHelp().c_str(), stdout);
      return EXIT_SUCCESS;
    case TCommandLine::EAction::Refuse:
      std::fprintf(stderr, "%s\n", Line.Error.c_str());
      return 2;
    case TCommandLine::EAction::CheckDemos:
      // No display, no toolkit, no OpenGL: the simulation alone.
      return CheckDemoFiles(Line.CheckDemos, std::string("Virelune ") + VIRELUNE_VERSION, stdout);
    default:
      break;
  }

  // 2. Without a display there is nothing to draw on: say so in one line.
  if (const std::string Reason = MissingDisplayReason(); !Reason.empty()) {
    std::fprintf(stderr, "%s\n", Reason.c_str());
    return EXIT_FAILURE;
  }
  ReportUnreachableDisplayAsOneLine();

  // 3. The toolkit. Only the program's own name is passed on to it. A recording is no part of the desktop's
  // session: registered with its manager, it would be asked to save at logout and, running no event loop,
  // would hold the logout up without an answer.
  if (Line.Action == TCommandLine::EAction::Record || Line.Action == TCommandLine::EAction::Thumbnail)
    ::unsetenv("SESSION_MANAGER");
  int ArgCount = argc > 0 ? 1 : 0;
  QSurfaceFormat::setDefaultFormat(TOpenGLPanel::PixelFormat());
  QApplication Application(ArgCount, argv);
  QApplication::setApplicationName("Virelune");
  QApplication::setDesktopFileName("example.virelune.Virelune");

  if (Line.Action == TCommandLine::EAction::Record) return RecordFlight(Line.Record, stderr).Status;
  if (Line.Action == TCommandLine::EAction::Thumbnail)
    return WriteDemoThumbnail(Line.ThumbnailDemo, Line.ThumbnailFile, Line.ThumbnailSize, stderr);

  InstallToolkitMessageBoxes();
  CloseWindowsOnTerminationSignals();

  // 4. The main window, shown until it is closed.
  TMainForm Form;
  Form.DemoAtStart = Line.PlayDemo;
  Form.show();
  return QApplication::exec();
}
