// tarnvel-cli backup: the backup run with the stored settings.

#include <iostream>

#include "backup/backup_job.h"
#include "cli/command.h"
#include "config/settings_store.h"
#include "config/source_folders.h"
#include "ftp/ftp_upload.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel::cli {

namespace {

// Ctrl+C is the Cancel Backup button: the question it raises is answered Yes, everything
// else goes to the terminal as usual.
class InterruptibleUser : public UserDialogs {
 public:
  explicit InterruptibleUser(UserDialogs& inner) : inner_(inner) {}
  void Show(MessageKind kind, const std::string& text) override { inner_.Show(kind, text); }
  bool Ask(const std::string& question) override {
    return question == "Cancel Backup?" || inner_.Ask(question);
  }
  std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                     bool masked) override {
    return inner_.AskText(caption, prompt, masked);
  }
  std::optional<std::string> ChooseFile(const FileQuestion& question) override {
    return inner_.ChooseFile(question);
  }
  void ShowErrorLog(const std::vector<std::string>& lines) override { inner_.ShowErrorLog(lines); }
  void OpenWithShell(const std::string& path) override { inner_.OpenWithShell(path); }

 private:
  UserDialogs& inner_;
};

int Backup(Context& context, Arguments& arguments) {
  const auto target = arguments.TakeOption("--target");
  const auto sources = arguments.TakeAll("--source");
  const bool this_time_only = arguments.TakeFlag("--this-time-only");
  const bool upload = arguments.TakeFlag("--upload");
  arguments.Positional(0);

  SettingsStore store(context.program_folder);
  Settings settings;
  store.Load(settings);
  if (target) settings.target_path = WithoutTrailingSlash(AbsolutePath(*target));
  if (!sources.empty()) {
    settings.source_folders.clear();
    for (const auto& source : sources) AddSourceFolder(settings.source_folders, source);
  }

  BackupControls controls;
  BackupJob::Hooks hooks;
  hooks.save_settings = [&] { store.Save(settings); };
  InterruptibleUser user(context.user);
  const BackupJob* made_by = nullptr;  // the upload sends the archive this run made
  hooks.upload = [&] {
    FtpUpload upload(settings, context.user, context.progress, controls);
    upload.Run(made_by->archive_path());
  };
  BackupJob job(settings, context.program_folder, user, context.progress, controls,
                Environment::Real(), hooks);
  made_by = &job;
  job.this_time_only = this_time_only;
  job.upload_after_backup = upload;
  context.progress.CatchInterrupt();
  const BackupOutcome outcome = job.Run();
  if (!job.archive_path().empty() &&
      (outcome == BackupOutcome::kPlaced || outcome == BackupOutcome::kKeptLocally)) {
    std::cout << job.archive_path() << std::endl;
  }
  return outcome == BackupOutcome::kPlaced ? kExitDone : kExitFailures;
}

const RegisterCommand kBackup({"backup",
                               "[--target DIR] [--source DIR]... [--this-time-only] [--upload]",
                               "back up the source folders into a dated archive below the target",
                               Backup});

}  // namespace

}  // namespace tarnvel::cli
