#pragma once
// Ties the schedule trigger to the program's one BackupJob. Every backup run, from a schedule
// row or from Backup Now, goes through Run(), so the trigger knows when a run (with the upload
// at its end) is going and starts no second one inside it; upload_going reports an upload
// started on its own (the FTP button).
//
// Errors: whatever BackupJob::Run throws passes through; the run is then no longer going.

#include <functional>

#include "backup/backup_job.h"
#include "config/schedule_trigger.h"

namespace tarnvel {

class BackupRunner {
 public:
  // before_run: called just before every run (the session takes the settings another process
  // stored).
  explicit BackupRunner(BackupJob& job, std::function<bool()> upload_going = {},
                        std::function<void()> before_run = {});

  BackupOutcome Run(RunOrigin origin = RunOrigin::kBackupNow);
  bool going() const;

  // The trigger's hooks bound to this runner and its job: a row runs as RunOrigin::kScheduleRow.
  // bring_window_back is the front end's (none for the command line).
  ScheduleTrigger::Hooks TriggerHooks(std::function<void()> bring_window_back = {});

 private:
  BackupJob& job_;
  std::function<bool()> upload_going_;
  std::function<void()> before_run_;
  bool running_ = false;
};

}  // namespace tarnvel
