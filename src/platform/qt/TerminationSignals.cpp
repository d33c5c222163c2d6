/*
 * Carries a termination signal into the Qt event loop over a socket pair: the handler writes a
 * byte at one end, and a notifier at the other sets the flag and closes the windows there.
 */
#include "platform/qt/TerminationSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>

namespace {
int SignalSocket[2] = {-1, -1};
bool Requested = false;  // window thread

// Only async-signal-safe work here: the window thread reads the byte and does the rest.
void OnSignal(int) {
  const char Byte = 1;
  [[maybe_unused]] const ssize_t Ignored = ::write(SignalSocket[0], &Byte, 1);
}
}  // namespace

void CloseWindowsOnTerminationSignals() {
  // Non-blocking at both ends: a full socket cannot hold up the signal handler, and the reading
  // loop ends once the socket is empty. Without the pair the signals keep their earlier
  // disposition.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalSocket) != 0) return;
  auto* Notifier = new QSocketNotifier(SignalSocket[1], QSocketNotifier::Read, qApp);
  QObject::connect(Notifier, &QSocketNotifier::activated, qApp, [] {
    char Byte;
    while (::read(SignalSocket[1], &Byte, 1) > 0) {
    }
    Requested = true;
    QApplication::closeAllWindows();
  });
  struct sigaction Action {};
  Action.sa_handler = OnSignal;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = SA_RESTART;
  for (int Signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(Signal, &Action, nullptr);
}

bool TerminationRequested() {
  return Requested;
}
