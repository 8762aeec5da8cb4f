/*
 * Drives the FTP folder dialog with one short-lived FtpSession per browse. Each browse connects,
 * changes folder, records the folder the server reports, lists its subfolders and disconnects. The
 * folder reached goes both into the folder box and into the shared Settings, so the next browse
 * starts from there.
 */
#include "ftp/ftp_browser.h"

#include "ftp/folder_listing.h"
#include "ftp/ftp_error.h"
#include "platform/paths.h"

namespace tarnvel {

FtpBrowser::FtpBrowser(Settings& settings, UserDialogs& user, std::function<void()> save_settings,
                       FtpTimeouts timeouts, std::function<bool()> waiting)
    : settings_(settings),
      user_(user),
      save_settings_(std::move(save_settings)),
      timeouts_(timeouts),
      waiting_(std::move(waiting)) {}

std::string FtpBrowser::FolderToOpen() const {
  // The folder box shows the folder reached after a browse, an absolute path: browsing again
  // from there stays in that folder rather than appending it to itself.
  if (!folder_text_.empty() && folder_text_.front() == '/') return folder_text_;
  return JoinPath(settings_.ftp_folder, folder_text_);
}

bool FtpBrowser::Browse() {
  failure_reason_.clear();
  try {
    FtpSession session(timeouts_);
    if (waiting_) session.SetWaiting(waiting_);
    session.Connect(settings_.ftp_host, settings_.ftp_user, settings_.ftp_password);
    busy_ = true;
    folder_list_.clear();
    // The second change is skipped for "/", so the box's default text means staying in FtpFolder.
    if (!settings_.ftp_folder.empty()) session.ChangeFolder(settings_.ftp_folder);
    if (folder_text_ != "/") session.ChangeFolder(FolderToOpen());
    folder_list_.push_back(session.PrintFolder());
    folder_text_ = session.PrintFolder();
    settings_.ftp_folder = folder_text_;
    for (auto& name : SubfolderNames(session.List())) folder_list_.push_back(std::move(name));
    session.Disconnect();
    busy_ = false;
    open_enabled_ = false;
    return true;
  } catch (const std::exception& error) {
    // Any std::exception ends up here, including one from Connect, and busy_ is reset, so a failed
    // browse never leaves the dialog marked busy.
    busy_ = false;
    failure_reason_ = error.what();
    user_.Error(ConnectionErrorText(error));
    return false;
  }
}

bool FtpBrowser::OpenFolder() {
  const bool reached = Browse();
  open_enabled_ = false;
  return reached;
}

// With FtpFolder empty and the box at "/", Browse skips both folder changes, and the session stays
// in the login folder.
bool FtpBrowser::Reset() {
  settings_.ftp_folder.clear();
  folder_text_ = "/";
  return OpenFolder();
}

void FtpBrowser::Close() { save_settings_(); }

void FtpBrowser::SetFolderText(const std::string& text) {
  folder_text_ = text;
  open_enabled_ = true;
}

void FtpBrowser::Clear() {
  folder_text_ = "/";
  folder_list_.clear();
}

}  // namespace tarnvel
