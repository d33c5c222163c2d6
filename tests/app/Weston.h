// A headless Weston compositor of a test's own, with a plain green background so that anything
// see-through shows, and what it shows, read through its screenshooter.
#pragma once

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

inline const QRgb kWestonBackground = qRgb(0, 255, 0);

// What the compositor that Environment's clients reach shows now, or a null picture; the screenshooter
// writes its picture into Folder, which is emptied first.
inline QImage WestonScreenshot(const QProcessEnvironment& Environment, const QString& FolderPath) {
  QDir Folder(FolderPath);
  Folder.mkpath(".");
  for (const QString& Old : Folder.entryList(QDir::Files)) Folder.remove(Old);
  QProcess Shooter;
  Shooter.setWorkingDirectory(Folder.path());
  Shooter.setProcessEnvironment(Environment);
  Shooter.start("weston-screenshooter", {});
  if (!Shooter.waitForFinished(10000)) return {};
  const QStringList Shots = Folder.entryList({"*.png"}, QDir::Files);
  return Shots.isEmpty() ? QImage()
                         : QImage(Folder.filePath(Shots.front())).convertToFormat(QImage::Format_RGB32);
}

// A headless Weston on a socket of its own, with its screenshooter allowed.
class TWeston {
 public:
  // OutputScale: the compositor's output scale, as a high-density screen has it.
  explicit TWeston(int OutputScale = 1) {
    QFile Config(FRuntime.filePath("weston.ini"));
    Config.open(QIODevice::WriteOnly);
    Config.write(
        "[core]\nidle-time=0\n[shell]\nbackground-color=0xff00ff00\npanel-position=none\nlocking=false\n");
    Config.close();
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    FProcess.setProcessEnvironment(Environment());
    FProcess.start("weston", {"--backend=headless-backend.so", "--use-pixman", "--socket=virelune-test",
                              "--width=1024", "--height=768", "--scale=" + QString::number(OutputScale),
                              "--debug", "--config=" + Config.fileName()});
  }
  ~TWeston() {
    FProcess.terminate();
    if (!FProcess.waitForFinished(5000)) FProcess.kill();
    FProcess.waitForFinished(5000);
  }

  // Whether the compositor answers on its socket and shows its background within the time: until its
  // shell has drawn that, the screen is black, which a window test must not take for a window.
  bool WaitReady() {
    if (!QTest::qWaitFor([&] { return QFile::exists(FRuntime.filePath("virelune-test")); }, 10000))
      return false;
    return QTest::qWaitFor(
        [&] {
          const QImage Shot = Screenshot();
          return !Shot.isNull() && Shot.pixel(Shot.width() / 2, Shot.height() / 2) == kWestonBackground;
        },
        10000);
  }

  // The environment of a client of this compositor, on Qt's Wayland platform.
  QProcessEnvironment Environment() const {
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert("XDG_RUNTIME_DIR", FRuntime.path());
    Env.insert("WAYLAND_DISPLAY", "virelune-test");
    Env.insert("QT_QPA_PLATFORM", "wayland");
    Env.remove("DISPLAY");
    // Qt's Wayland platform and Mesa's Wayland EGL keep allocations for the life of the process whose
    // stacks cannot be unwound (no frame pointers), so no suppression can name them: the leak check of
    // the same program code is left to the X11 runs.
    if (Env.contains("ASAN_OPTIONS"))
      Env.insert("ASAN_OPTIONS", Env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    return Env;
  }

  // What the compositor shows now.
  QImage Screenshot() const { return WestonScreenshot(Environment(), FRuntime.filePath("shots")); }

 private:
  QTemporaryDir FRuntime;  // made with mode 0700, as a runtime folder must be
  QProcess FProcess;
};
