/*
 * Runs one confirmed upload of an archive from start to finish. Run copies the settings, opens an
 * FtpSession whose waiting callback keeps the window's events running and reports Cancel, and then
 * changes folder. Store streams the file through Send in kPieceSize pieces, reporting progress
 * after each one. Every exception from these steps ends in one catch, which decides between
 * cancelled and failed. The busy flag and the observer's freedoms are always restored before Run
 * returns.
 */
#include "ftp/ftp_upload.h"

#include <vector>

#include "ftp/ftp_error.h"
#include "platform/file_stream.h"
#include "platform/paths.h"

namespace tarnvel {

FtpUpload::FtpUpload(const Settings& settings, UserDialogs& user, Progress& progress,
                     JobStateObserver& observer, FtpTimeouts timeouts)
    : settings_(settings),
      user_(user),
      progress_(progress),
      observer_(observer),
      timeouts_(timeouts) {}

UploadOutcome FtpUpload::Run(const std::string& archive_path) {
  // Cleared before the question, so a declined run also leaves no failure reason.
  failure_reason_.clear();
  if (!user_.Confirm("FTP Upload to " + settings_.ftp_folder)) return UploadOutcome::kDeclined;

  // The window keeps serving its events during the transfer (the schedule editor may apply
  // new settings meanwhile): this upload goes where it was asked to go.
  const Settings settings = settings_;
  busy_ = true;
  progress_.SetStatus("Connecting to server ... please wait.");
  progress_.ProcessPendingMessages();
  observer_.SettingsFree(false);
  const std::string local_file = ChangeExtension(archive_path, ".all");
  // Without this, a Cancel left over from an earlier run would end this one at its first wait.
  progress_.ClearCancel();

  UploadOutcome outcome = UploadOutcome::kUploaded;
  try {
    FtpSession session(timeouts_);
    // Connecting and every reply are waited for in slices, so Cancel is seen meanwhile.
    session.SetWaiting([this] {
      progress_.ProcessPendingMessages();
      return !progress_.CancelRequested();
    });
    session.Connect(settings.ftp_host, settings.ftp_user, settings.ftp_password);
    observer_.ServerFolderFree(false);
    observer_.Cancellable(true);
    progress_.ProcessPendingMessages();
    session.ChangeFolder(settings.ftp_folder.empty() ? "/" : settings.ftp_folder);
    Store(session, local_file);
    // The folder PWD returns is fed straight back to CWD; a refusal here throws, so the run counts
    // as failed even though the file is already stored.
    session.ChangeFolder(session.PrintFolder());
    session.Disconnect();
    observer_.Cancellable(false);
    progress_.ProcessPendingMessages();
  } catch (const std::exception& error) {
    observer_.Cancellable(false);
    failure_reason_ = error.what();
    // Any exception counts as a cancel once Cancel has been asked for, an I/O error caused by the
    // shut sockets included.
    if (progress_.CancelRequested()) {
      user_.Inform("User cancelled upload");
      outcome = UploadOutcome::kCancelled;
    } else {
      user_.Error(ConnectionErrorText(error));
      outcome = UploadOutcome::kFailed;
    }
  }
  // Reached on every path after the confirmation, whether the upload succeeded or not.
  observer_.ServerFolderFree(true);
  observer_.SettingsFree(true);
  busy_ = false;
  return outcome;
}

void FtpUpload::Store(FtpSession& session, const std::string& local_file) {
  FileStream file(local_file, FileStream::Mode::kOpenRead);
  const int64_t size = file.Size();
  session.BeginStore(FileNamePart(local_file));

  // Transfer begins.
  speed_.Start(TransferSpeed::Clock::now());
  // An empty file, or a size below 1, gives a maximum of 0.
  progress_.SetMaximum(size >= 1 ? size : 0);
  progress_.SetPosition(0);
  ByteProgressScope bytes(progress_, size);
  progress_.BeginFile(local_file);

  std::vector<char> piece(kPieceSize);
  int64_t sent = 0;
  // While the server takes no data the window still gets its events, so Cancel is seen.
  const auto waiting = [&] { return ReportProgress(sent); };
  for (;;) {
    const int32_t count = file.Read(piece.data(), kPieceSize);
    if (count <= 0) break;
    // Send returns false only when waiting() did; the bytes are counted only after the whole piece
    // is taken.
    bool go_on = session.Send(piece.data(), static_cast<size_t>(count), waiting);
    if (go_on) {
      sent += count;
      go_on = ReportProgress(sent);
    }
    if (!go_on) {
      // AbortAndDisconnect never throws, so the FtpError below is what Run catches.
      session.AbortAndDisconnect();
      throw FtpError(ErrorKind::kCancelled, "STOR " + FileNamePart(local_file) +
                                                ": cancelled after " + std::to_string(sent) +
                                                " bytes");
    }
  }
  // Reached once Read returns 0 or less; closing the data connection tells the server where the
  // file ends.
  session.FinishStore();
}

bool FtpUpload::ReportProgress(int64_t bytes_so_far) {
  speed_.Update(bytes_so_far, TransferSpeed::Clock::now());
  progress_.SetStatus(speed_.UploadStatus());
  // Checked twice: once before moving the bar, and again after the window's events ran, because a
  // Cancel clicked in between shows only then.
  if (progress_.CancelRequested()) return false;
  progress_.SetPosition(bytes_so_far);
  progress_.SetFileBytes(bytes_so_far);
  progress_.ProcessPendingMessages();
  return !progress_.CancelRequested();
}

}  // namespace tarnvel
