#pragma once
// The main window as the FTP tests see it: a Progress that records every status text,
// position and byte report and lets a test act at a chosen moment of a transfer (press Cancel,
// kill or freeze the server), and a JobStateObserver that records every call in order, under
// the name of the window control that follows it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/job_state_observer.h"
#include "core/progress.h"
#include "support/byte_recording_progress.h"

namespace tarnvel::testing {

class RecordingProgress : public ByteRecordingProgress {
 public:
  void SetMaximum(int64_t maximum) override { maximums.push_back(maximum); }
  void SetPosition(int64_t position) override { positions.push_back(position); }
  void SetStatus(const std::string& text) override { statuses.push_back(text); }
  void ProcessPendingMessages() override {
    ++pending_calls;
    if (on_pending) on_pending(*this);
  }

  int64_t position() const { return positions.empty() ? 0 : positions.back(); }

  std::vector<int64_t> maximums;
  std::vector<int64_t> positions;
  std::vector<std::string> statuses;
  int pending_calls = 0;
  // Runs whenever the operation lets pending messages run, as a window's events would.
  std::function<void(RecordingProgress&)> on_pending;
};

class RecordingControls : public JobStateObserver {
 public:
  void SettingsFree(bool free) override { Record("EnableMainControls", free); }
  void Cancellable(bool cancellable) override { Record("ShowCancelButton", cancellable); }
  void ServerFolderFree(bool free) override { Record("EnableFtpFolderControls", free); }

  std::vector<std::string> calls;

 private:
  void Record(const std::string& name, bool flag) {
    calls.push_back(name + (flag ? "(true)" : "(false)"));
  }
};

}  // namespace tarnvel::testing
