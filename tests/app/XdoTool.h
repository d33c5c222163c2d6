// The real program driven as a user drives it, through xdotool on the test's display.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>
#include <string>

// Starts the real program with Environment and Arguments, its output forwarded. Under the AddressSanitizer,
// leaks are not looked for: Mesa unloads its driver before the exit, and what it keeps would be reported from
// an unknown module.
inline void StartProgram(QProcess& Window, const QString& Program, QProcessEnvironment Environment,
                         const QStringList& Arguments = {}) {
  if (Environment.contains("ASAN_OPTIONS"))
    Environment.insert("ASAN_OPTIONS", Environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
  Window.setProcessEnvironment(Environment);
  Window.setProcessChannelMode(QProcess::ForwardedChannels);
  Window.start(Program, Arguments);
}

// xdotool's first line of output, empty when it fails or finds nothing.
inline std::string XdoTool(const QStringList& Arguments) {
  QProcess Tool;
  Tool.start("xdotool", Arguments);
  if (!Tool.waitForFinished(20000) || Tool.exitCode() != 0) return {};
  return QString::fromUtf8(Tool.readAllStandardOutput()).section('\n', 0, 0).trimmed().toStdString();
}

// The window of Pid whose title holds Name, waited for.
inline std::string FindWindow(qint64 Pid, const char* Name) {
  std::string Window;
  const auto Found = [&] {
    Window = XdoTool({"search", "--all", "--onlyvisible", "--pid", QString::number(Pid), "--name", Name});
    return !Window.empty();
  };
  return QTest::qWaitFor(Found, 30000) ? Window : std::string();
}
