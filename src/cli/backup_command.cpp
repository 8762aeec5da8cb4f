// tarnvel-cli backup: the backup run with the stored settings.

#include <chrono>
#include <iostream>

#include "backup/backup_session.h"
#include "cli/command.h"
#include "cli/interrupt_answering_user.h"
#include "cli/threads_option.h"
#include "config/source_folders.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/usable_cpus.h"

namespace tarnvel::cli {

namespace {

int Backup(Context& context, Arguments& arguments) {
  const auto target = arguments.TakeOption("--target");
  const auto sources = arguments.TakeAll("--source");
  const bool this_time_only = arguments.TakeFlag("--this-time-only");
  const bool upload = arguments.TakeFlag("--upload");
  const int threads = ThreadsOrDefault(TakeThreads(arguments));
  // Called after every option has been taken, so a leftover word or an unknown option stops the
  // command before any run starts.
  arguments.Positional(0);

  // The only cancel a command-line run can get is Ctrl+C.
  InterruptAnsweringUser user(context.user, [] { return true; });
  JobStateObserver no_window;
  BackupSession session(context.program_folder, user, context.progress, no_window,
                        Environment::Real());
  Settings& settings = session.settings();
  // Loading comes first so that --target and --source then replace the stored values instead of
  // being overwritten by them.
  session.Load();
  if (target) settings.target_path = WithoutTrailingSlash(AbsolutePath(*target));
  // Any --source replaces the whole stored list of source folders rather than adding to it.
  if (!sources.empty()) {
    settings.source_folders.clear();
    for (const auto& source : sources) AddSourceFolder(settings.source_folders, source);
  }
  BackupJob& job = session.job();
  job.this_time_only = this_time_only;
  job.upload_after_backup = upload;
  job.threads = threads;
  context.progress.CatchInterrupt();
  // The timer starts after loading and setup, so the reported seconds cover RunBackup alone.
  const auto started = std::chrono::steady_clock::now();
  const BackupOutcome outcome = session.RunBackup();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::steady_clock::now() - started).count();
  if (outcome == BackupOutcome::kCancelled) std::cerr << "Cancelled" << std::endl;
  // Summary and path appear only when an archive exists, whether placed or kept locally; the path
  // alone goes to standard output, and everything else goes to standard error.
  if (!job.archive_path().empty() &&
      (outcome == BackupOutcome::kPlaced || outcome == BackupOutcome::kKeptLocally)) {
    std::cerr << BackupSummaryText(job.summary(), seconds) << std::endl;
    std::cout << job.archive_path() << std::endl;
  }
  // An archive kept locally still exits with kExitFailures, like a cancel or an error.
  return outcome == BackupOutcome::kPlaced ? kExitDone : kExitFailures;
}

const RegisterCommand kBackup({"backup",
                               "[--target DIR] [--source DIR]... [--this-time-only] [--upload] [--threads N]",
                               "back up the source folders into a dated archive below the target, on N threads\n"
                               "      (default: every CPU it may run on), the same archive for any N",
                               Backup});

}  // namespace

}  // namespace tarnvel::cli
