#pragma once
// One backup session: everything a front end needs to back up, upload and keep the schedule,
// without a window. It owns the settings and their store (shared with other processes), the
// backup job, the FTP upload, the runner that knows when a run or an upload is going, and the
// schedule trigger. The desktop program, `tarnvel-cli backup` and `tarnvel-cli run-scheduler`
// each hold one and add only what is their own: widgets, options, the terminal.
//
// Every run takes what another process stored in the settings file first, and saves the
// settings at its start (unless "This Time Only"). An upload started on its own and the upload
// at the end of a run both go through Upload(). A schedule row's run that finds another run
// holding the program folder is skipped with an ErrorLog line.
//
// Errors: a settings file that cannot be read or is damaged is reported through UserDialogs
// by TakeStoredChanges (the settings in memory stay) and thrown by Load; whatever BackupJob::Run
// throws passes through RunBackup.

#include <functional>
#include <string>

#include "backup/backup_job.h"
#include "backup/backup_runner.h"
#include "config/schedule_trigger.h"
#include "config/settings.h"
#include "config/shared_settings.h"
#include "core/job_state_observer.h"
#include "core/progress.h"
#include "core/user_dialogs.h"
#include "ftp/ftp_upload.h"
#include "platform/environment.h"

namespace tarnvel {

class BackupSession {
 public:
  struct Hooks {
    // The settings in memory changed under the front end (a save or a take-over brought in
    // what another process stored).
    std::function<void()> settings_changed;
    // The trigger's: shows the window before a row's run.
    std::function<void()> bring_window_back;
    // A row's run with the front end's own steps around RunBackup(RunOrigin::kScheduleRow);
    // unset, the row runs through RunBackup alone.
    std::function<void()> scheduled_run;
  };

  BackupSession(std::string program_folder, UserDialogs& user, Progress& progress,
                JobStateObserver& observer, Environment& environment, Hooks hooks = {});
  BackupSession(const BackupSession&) = delete;
  BackupSession& operator=(const BackupSession&) = delete;

  Settings& settings() { return settings_; }
  const SharedSettings& store() const { return store_; }
  BackupJob& job() { return job_; }
  FtpUpload& upload() { return upload_; }
  ScheduleTrigger& trigger() { return trigger_; }
  const std::string& program_folder() const { return program_folder_; }

  // Reads the stored settings.
  void Load();
  // Stores the settings, with what another process stored taken over first.
  void Save();
  // Takes what another process stored since the last read or write; true when the settings
  // changed. A damaged file is reported and changes nothing.
  bool TakeStoredChanges();

  // A backup run (Backup Now, `tarnvel-cli backup`, a schedule row).
  BackupOutcome RunBackup(RunOrigin origin = RunOrigin::kBackupNow);
  // Uploads the last run's archive.
  UploadOutcome Upload();
  // True while a run or an upload is going.
  bool going() const { return runner_.going(); }
  // The schedule's tick (every kScheduleTickMilliseconds).
  ScheduleTrigger::TickOutcome Tick() { return trigger_.Tick(); }

 private:
  BackupJob::Hooks JobHooks();
  ScheduleTrigger::Hooks TriggerHooks();

  std::string program_folder_;
  UserDialogs& user_;
  JobStateObserver& observer_;
  Hooks hooks_;
  Settings settings_;
  SharedSettings store_;
  BackupJob job_;
  FtpUpload upload_;
  bool uploading_ = false;
  BackupRunner runner_;
  ScheduleTrigger trigger_;
};

}  // namespace tarnvel
