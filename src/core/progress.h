#pragma once
// How a long operation reports progress and learns that the user wants it stopped.
//
// Everything runs on one thread: an operation calls ProcessPendingMessages() between steps so
// the front end can repaint and serve its Cancel button, which calls RequestCancel(). The
// operation looks at CancelRequested() between files and decides what cancelling means
// (a backup asks "Cancel Backup?" and may go on with ClearCancel()).

#include <atomic>
#include <cstdint>
#include <string>

namespace tarnvel {

class Progress {
 public:
  virtual ~Progress() = default;

  virtual void SetMaximum(int64_t /*maximum*/) {}
  virtual void SetPosition(int64_t /*position*/) {}
  virtual void SetStatus(const std::string& /*text*/) {}
  // "Let pending messages run": the front end serves its events here.
  virtual void ProcessPendingMessages() {}

  bool CancelRequested() const { return cancel_requested_.load(); }
  void RequestCancel() { cancel_requested_.store(true); }
  void ClearCancel() { cancel_requested_.store(false); }

 private:
  // Atomic so a signal handler (Ctrl+C in the command-line program) may set it.
  std::atomic<bool> cancel_requested_{false};
};

// For callers that want no reports.
class SilentProgress : public Progress {};

}  // namespace tarnvel
