/*
 * Marks a run as going for exactly the span of BackupJob::Run, and combines that mark with the
 * job's busy flag and the caller's upload check in going(), which the schedule trigger's hooks
 * consult before starting a row.
 */
#include "backup/backup_runner.h"

namespace tarnvel {

BackupRunner::BackupRunner(BackupJob& job, std::function<bool()> upload_going,
                           std::function<void()> before_run)
    : job_(job), upload_going_(std::move(upload_going)), before_run_(std::move(before_run)) {}

BackupOutcome BackupRunner::Run(RunOrigin origin) {
  // Before the run counts as going: the front end still shows all that this step changes.
  if (before_run_) before_run_();
  // Going sets running_ when built and clears it in its destructor, so a run that throws still
  // leaves the runner idle.
  struct Going {
    explicit Going(bool& flag) : flag_(flag) { flag_ = true; }
    ~Going() { flag_ = false; }
    bool& flag_;
  } going(running_);
  return job_.Run(origin);
}

bool BackupRunner::going() const {
  return running_ || job_.busy() || (upload_going_ && upload_going_());
}

ScheduleTrigger::Hooks BackupRunner::TriggerHooks(std::function<void()> bring_window_back) {
  ScheduleTrigger::Hooks hooks;
  hooks.bring_window_back = std::move(bring_window_back);
  hooks.run_or_upload_going = [this] { return going(); };
  hooks.set_upload_after_backup = [this](bool upload) { job_.upload_after_backup = upload; };
  hooks.start_backup = [this] { Run(RunOrigin::kScheduleRow); };
  return hooks;
}

}  // namespace tarnvel
