/*
 * Turns SIGTERM, SIGINT and SIGHUP into calls of on_signal from the event loop. The constructor
 * makes a socket pair, watches its read end with a QSocketNotifier and installs WriteSignal for
 * the three signals; the destructor restores the defaults and closes the pair. The pair is a
 * single set of globals, so only one ExitSignals may exist at a time.
 */
#include "ui/exit_signals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <QSocketNotifier>

namespace tarnvel {

namespace {

constexpr int kExitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// [0] is written by the handler, [1] read by the event loop.
int signal_pipe[2] = {-1, -1};

// errno is saved and restored because write may change it underneath the code the signal
// interrupted. The socket is nonblocking, so when its buffer is full the byte is dropped and the
// handler does not stall.
void WriteSignal(int number) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(number);
  (void)!::write(signal_pipe[0], &byte, 1);
  errno = saved;
}

}  // namespace

ExitSignals::ExitSignals(std::function<void(int)> on_signal, QObject* parent)
    : QObject(parent), on_signal_(std::move(on_signal)) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signal_pipe) != 0) {
    return;  // without the pair the signals keep their default effect
  }
  notifier_ = new QSocketNotifier(signal_pipe[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
  struct sigaction action {};
  action.sa_handler = WriteSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART makes system calls interrupted by the signal resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (const int number : kExitSignals) ::sigaction(number, &action, nullptr);
}

ExitSignals::~ExitSignals() {
  if (notifier_ == nullptr) return;
  // The defaults come back before the pair is closed, so no handler can write to a closed socket.
  for (const int number : kExitSignals) ::signal(number, SIG_DFL);
  delete notifier_;
  ::close(signal_pipe[0]);
  ::close(signal_pipe[1]);
  signal_pipe[0] = signal_pipe[1] = -1;
}

// Reading goes on until the nonblocking socket is empty, so each of several signals that arrived
// together reaches on_signal.
void ExitSignals::Read() {
  unsigned char byte = 0;
  while (::read(signal_pipe[1], &byte, 1) == 1) on_signal_(byte);
}

}  // namespace tarnvel
