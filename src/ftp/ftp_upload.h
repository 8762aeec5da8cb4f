#pragma once
// The FTP upload of the last archive (the main window's "FTP" button, or the end of a
// scheduled run): asks "FTP Upload to " + FtpFolder (Yes or Cancel), connects with the stored
// host, user and password, changes into FtpFolder ("/" when empty), stores the archive under
// its own file name, asks the server for its folder and changes into it, and disconnects. The
// status text shows the average speed, the progress position the bytes sent; Cancel (Progress)
// aborts the transfer with ABOR.
//
// Every failure ends in one of two messages: "User cancelled upload" after Cancel (seen within
// a fraction of a second at every step, connecting included), "Error connecting to server"
// otherwise (refused connection, rejected login or folder, broken or stalled transfer,
// unreadable archive), with the server's own refusal as its second line when there is one;
// failure_reason() keeps what actually failed. The archive is never touched.

#include <cstdint>
#include <string>

#include "core/job_state_observer.h"
#include "config/settings.h"
#include "core/progress.h"
#include "core/user_dialogs.h"
#include "ftp/ftp_session.h"
#include "ftp/transfer_speed.h"

namespace tarnvel {

enum class UploadOutcome {
  kDeclined,  // "FTP Upload to ..." answered Cancel: nothing happened
  kUploaded,
  kCancelled,  // "User cancelled upload"
  kFailed,     // "Error connecting to server"
};

class FtpUpload {
 public:
  // The file is sent in pieces of this size; progress is reported after each.
  static constexpr int32_t kPieceSize = 64 * 1024;

  FtpUpload(const Settings& settings, UserDialogs& user, Progress& progress,
            JobStateObserver& observer, FtpTimeouts timeouts = {});

  // UpLoadBtnClick: uploads the archive at archive_path (its extension taken as ".all").
  UploadOutcome Run(const std::string& archive_path);

  // True from the confirmation to the end: the main window keeps its status panel up and the
  // schedule starts no run meanwhile.
  bool busy() const { return busy_; }
  // What failed in the last run that ended in a message; empty otherwise.
  const std::string& failure_reason() const { return failure_reason_; }

 private:
  void Store(FtpSession& session, const std::string& local_file);
  // Transfer progress with the bytes sent so far; false when the user asked to cancel.
  bool ReportProgress(int64_t bytes_so_far);

  const Settings& settings_;
  UserDialogs& user_;
  Progress& progress_;
  JobStateObserver& observer_;
  FtpTimeouts timeouts_;
  TransferSpeed speed_;
  bool busy_ = false;
  std::string failure_reason_;
};

}  // namespace tarnvel
