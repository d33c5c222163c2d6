// A window manager (openbox) on the test display for the life of the object, so windows get a frame.
#pragma once

#include <QProcess>
#include <QTest>

class WindowManager {
 public:
  WindowManager() {
    FProcess.start("openbox", {"--sm-disable"});
    FStarted = FProcess.waitForStarted(5000);
    if (FStarted) QTest::qWait(300);  // it takes the display over
  }
  ~WindowManager() {
    FProcess.terminate();
    if (!FProcess.waitForFinished(5000)) FProcess.kill();
  }
  bool Started() const { return FStarted; }

 private:
  QProcess FProcess;
  bool FStarted = false;
};
