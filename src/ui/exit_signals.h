#pragma once
// SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C in the starting terminal, logout) end the program
// the way Stop & Exit does, instead of killing it where it stands with preview copies and
// working files left behind. The handler only writes the signal's number into a socket pair
// (the one thing a handler may safely do); the event loop reads it and calls on_signal.
// One watcher at a time; the default handlers come back when it goes.

#include <functional>

#include <QObject>

class QSocketNotifier;

namespace tarnvel {

class ExitSignals : public QObject {
 public:
  explicit ExitSignals(std::function<void(int)> on_signal, QObject* parent = nullptr);
  ~ExitSignals() override;
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

 private:
  void Read();

  std::function<void(int)> on_signal_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tarnvel
