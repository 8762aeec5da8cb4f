// tarnvel-cli upload ARCHIVE: the FTP upload of an archive with the stored FTP settings, as the
// main window's "FTP" button does it. Ctrl+C is the Cancel button.

#include "core/job_state_observer.h"
#include "cli/command.h"
#include "config/settings_store.h"
#include "ftp/ftp_upload.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel::cli {

namespace {

int Upload(Context& context, Arguments& arguments) {
  const std::string archive = AbsolutePath(arguments.Positional(1)[0]);
  Settings settings;
  SettingsStore(context.program_folder).Load(settings);
  // The window offers the upload only in these cases; here the user is told why not.
  if (!settings.FtpConfigured()) {
    context.user.Error(
        "FTP is not configured: set host, user and password with "
        "\"tarnvel-cli settings set\".");
    return kExitFailures;
  }
  const std::string local_file = ChangeExtension(archive, ".all");
  if (!FileExists(local_file)) {
    context.user.Error("Archive not found: " + local_file);
    return kExitFailures;
  }

  JobStateObserver controls;
  context.progress.CatchInterrupt();
  FtpUpload upload(settings, context.user, context.progress, controls);
  return upload.Run(archive) == UploadOutcome::kUploaded ? kExitDone : kExitFailures;
}

const RegisterCommand kUpload({"upload", "ARCHIVE [--yes]",
                               "send ARCHIVE to the stored FTP folder with the stored FTP settings",
                               Upload});

}  // namespace

}  // namespace tarnvel::cli
