#pragma once
// How a long operation reports progress and learns that the user wants it stopped.
//
// Everything runs on one thread: an operation calls ProcessPendingMessages() between steps so
// the front end can repaint and serve its Cancel button, which calls RequestCancel(). The
// operation looks at CancelRequested() between files and decides what cancelling means
// (a backup asks "Cancel Backup?" and may go on with ClearCancel()).
//
// Besides the position and status text that the windows' bars and panels show, an operation
// that moves file contents reports its bytes (ByteProgressScope, BeginFile, SetFileBytes): the
// front end then also shows the current file, bytes done of the total and the time left.

#include <atomic>
#include <cstdint>
#include <string>

#include "core/byte_progress.h"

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

  // Byte progress; outside a ByteProgressScope these do nothing.
  void BeginFile(std::string name) {
    if (!counting_bytes_) return;
    bytes_.BeginFile(std::move(name));
    ShowBytesWhenDue();
  }
  void SetFileBytes(int64_t bytes) {
    if (!counting_bytes_) return;
    bytes_.SetFileBytes(bytes);
    ShowBytesWhenDue();
  }
  void AddFileBytes(int64_t bytes) {
    if (!counting_bytes_) return;
    bytes_.AddFileBytes(bytes);
    ShowBytesWhenDue();
  }
  bool counting_bytes() const { return counting_bytes_; }
  // Tests set a fake clock here.
  ByteProgressMeter& byte_meter() { return bytes_; }

 protected:
  // The front end's byte display: shown while the work runs, cleared when it ends.
  virtual void ShowBytes(const ByteProgress& /*report*/) {}
  virtual void ClearBytes() {}

 private:
  friend class ByteProgressScope;
  void ShowBytesWhenDue() {
    if (bytes_.TakeRedraw()) ShowBytes(bytes_.Report());
  }

  // Atomic so a signal handler (Ctrl+C in the command-line program) may set it.
  std::atomic<bool> cancel_requested_{false};
  ByteProgressMeter bytes_;
  bool counting_bytes_ = false;
};

// The bytes of one operation: counting starts with the total and ends, with the front end's
// byte display cleared, when the scope ends, also by an error. Scopes do not nest: an inner
// one (an upload after a backup) is ignored.
class ByteProgressScope {
 public:
  ByteProgressScope(Progress& progress, int64_t bytes_total)
      : progress_(progress), owner_(!progress.counting_bytes_) {
    if (!owner_) return;
    progress_.counting_bytes_ = true;
    progress_.bytes_.Start(bytes_total);
  }
  ~ByteProgressScope() {
    if (!owner_) return;
    progress_.counting_bytes_ = false;
    progress_.ClearBytes();
  }
  ByteProgressScope(const ByteProgressScope&) = delete;
  ByteProgressScope& operator=(const ByteProgressScope&) = delete;

 private:
  Progress& progress_;
  bool owner_;
};

// For callers that want no reports.
class SilentProgress : public Progress {};

}  // namespace tarnvel
