#pragma once
// What a long job (a backup run, an upload) tells its front end about its state, so the front
// end can follow it: the desktop program locks and unlocks its controls, shows Cancel and the
// busy cursor; the command line and the tests leave the defaults.

namespace tarnvel {

class JobStateObserver {
 public:
  virtual ~JobStateObserver() = default;

  // False while the job holds the sources and settings: nothing may change them and no other
  // job may start.
  virtual void SettingsFree(bool /*free*/) {}
  // True while the job can be cancelled (Progress::RequestCancel).
  virtual void Cancellable(bool /*cancellable*/) {}
  // Whether the last run left an archive to send.
  virtual void ArchiveToSend(bool /*available*/) {}
  // True while a run prepares or assembles with no progress to show.
  virtual void Busy(bool /*busy*/) {}
  // False while a transfer talks to the server: its folder must stay as it is.
  virtual void ServerFolderFree(bool /*free*/) {}
  // True from an upload's question to its end, whether on its own or at the end of a run.
  virtual void UploadGoing(bool /*going*/) {}
};

}  // namespace tarnvel
