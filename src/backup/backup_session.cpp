/*
 * Wires the settings, job, upload, runner and trigger together through hooks bound to this object.
 * The job saves and uploads through Save and Upload, and the runner reads uploading_ and calls
 * TakeStoredChanges before each run. Members are built in declaration order, so runner_ and hooks_
 * exist before trigger_ is given TriggerHooks().
 */
#include "backup/backup_session.h"

#include <exception>

namespace tarnvel {

BackupSession::BackupSession(std::string program_folder, UserDialogs& user, Progress& progress,
                             JobStateObserver& observer, Environment& environment, Hooks hooks)
    : program_folder_(std::move(program_folder)),
      user_(user),
      observer_(observer),
      hooks_(std::move(hooks)),
      store_(program_folder_),
      job_(settings_, program_folder_, user, progress, observer, environment, JobHooks()),
      upload_(settings_, user, progress, observer),
      runner_(job_, [this] { return uploading_; }, [this] { TakeStoredChanges(); }),
      trigger_(settings_, user, environment, TriggerHooks()) {}

BackupJob::Hooks BackupSession::JobHooks() {
  BackupJob::Hooks hooks;
  hooks.save_settings = [this] { Save(); };
  hooks.upload = [this] { Upload(); };
  return hooks;
}

ScheduleTrigger::Hooks BackupSession::TriggerHooks() {
  ScheduleTrigger::Hooks hooks = runner_.TriggerHooks(hooks_.bring_window_back);
  // A front end's scheduled_run replaces the runner's start_backup, so a row runs the front end's
  // own steps in place of RunBackup alone.
  if (hooks_.scheduled_run) hooks.start_backup = hooks_.scheduled_run;
  return hooks;
}

void BackupSession::Load() { store_.Load(settings_); }

void BackupSession::Save() {
  // The copy is taken before the store writes because Save may first take over another process's
  // values; settings_changed fires only when that changed them.
  const Settings before = settings_;
  store_.Save(settings_);
  if (!(settings_ == before) && hooks_.settings_changed) hooks_.settings_changed();
}

bool BackupSession::TakeStoredChanges() {
  try {
    if (!store_.TakeStoredChanges(settings_)) return false;
  } catch (const std::exception& error) {
    user_.Error(error.what());
    return false;
  }
  if (hooks_.settings_changed) hooks_.settings_changed();
  return true;
}

BackupOutcome BackupSession::RunBackup(RunOrigin origin) { return runner_.Run(origin); }

UploadOutcome BackupSession::Upload() {
  struct Going {
    Going(bool& flag, JobStateObserver& observer) : flag_(flag), observer_(observer) {
      flag_ = true;
      observer_.UploadGoing(true);
    }
    ~Going() {
      observer_.UploadGoing(false);
      flag_ = false;
    }
    bool& flag_;
    JobStateObserver& observer_;
  } going(uploading_, observer_);
  return upload_.Run(job_.archive_path());
}

}  // namespace tarnvel
