#pragma once
// Progress shown in the main window's status panel (Panel3: the status text) and progress bar
// (PBar), and the byte progress of the work at the right end of the status bar. "Let pending
// messages run" serves the event loop, so the window repaints and the
// Cancel button works during a run; the cancel flag is the run's UploadRunning turned round.

#include <functional>

#include "core/progress.h"

class QLabel;
class QProgressBar;

namespace tarnvel {

class StatusProgress : public Progress {
 public:
  StatusProgress(QLabel* panel, QProgressBar* bar, QLabel* bytes)
      : panel_(panel), bar_(bar), bytes_(bytes) {}

  void SetMaximum(int64_t maximum) override;
  void SetPosition(int64_t position) override;
  void SetStatus(const std::string& text) override;
  void ProcessPendingMessages() override;

  // Called after the events are served: tests watch the window in the middle of a run here.
  std::function<void()> after_pending_messages;

 protected:
  void ShowBytes(const ByteProgress& report) override;
  void ClearBytes() override;

 private:
  QLabel* panel_;
  QProgressBar* bar_;
  QLabel* bytes_;
  int64_t maximum_ = 0;
  int64_t position_ = 0;
};

}  // namespace tarnvel
