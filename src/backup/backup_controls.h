#pragma once
// The main window's part in a backup run: the control lock, the Cancel button, the upload
// button and the busy cursor. The desktop program implements it with its widgets; the
// command-line program and the tests leave the defaults.

namespace tarnvel {

class BackupControls {
 public:
  virtual ~BackupControls() = default;

  // Enables or disables Backup Now, the Options menu, Add, Remove, Clear All, Log and Schedule.
  virtual void EnableMainControls(bool /*enabled*/) {}
  virtual void ShowCancelButton(bool /*shown*/) {}
  virtual void EnableUploadButton(bool /*enabled*/) {}
  // The hourglass cursor while a run prepares and assembles.
  virtual void SetBusyCursor(bool /*busy*/) {}
  // The FTP folder box and the "Set FTP Path" menu item, disabled while an upload runs.
  virtual void EnableFtpFolderControls(bool /*enabled*/) {}
};

}  // namespace tarnvel
