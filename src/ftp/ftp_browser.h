#pragma once
// The logic of the FTP folder dialog ("Set FTP Path"): browsing the server's folders to choose
// FtpFolder. A browse connects, changes into FtpFolder and then into the folder typed or picked
// in the folder box, makes the folder reached the new FtpFolder, lists its subfolders and
// disconnects. Reset starts again from the login folder; Close stores the settings.
//
// Every failure of a browse ends in the message "Error connecting to server" (with the
// server's own refusal as a second line when it gave one); the dialog is then not shown.
// failure_reason() keeps what actually failed.

#include <functional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "core/user_dialogs.h"
#include "ftp/ftp_session.h"

namespace tarnvel {

class FtpBrowser {
 public:
  // save_settings stores the settings (SettingsStore::Save), called by Close. waiting, when
  // given, is called while a browse waits on the server; false cancels the browse.
  FtpBrowser(Settings& settings, UserDialogs& user, std::function<void()> save_settings,
             FtpTimeouts timeouts = {}, std::function<bool()> waiting = {});

  // Browse from the folder box's text: "/" stays in FtpFolder, a name opens that subfolder
  // of FtpFolder, a text starting with "/" opens that folder. True when the folder was
  // reached and listed (the menu command then shows the dialog).
  bool Browse();
  // "Open Folder": Browse, then the button is disabled.
  bool OpenFolder();
  // "Reset": forget FtpFolder and browse the login folder.
  bool Reset();
  // "Close": stores the settings.
  void Close();

  // Typing in the folder box or picking from its list; enables "Open Folder".
  void SetFolderText(const std::string& text);
  // Clear All in the main window empties the folder box (FtpFolder is emptied there).
  void Clear();

  // The folder box: its text and its list (the folder reached, then its subfolders).
  const std::string& folder_text() const { return folder_text_; }
  const std::vector<std::string>& folder_list() const { return folder_list_; }
  bool open_enabled() const { return open_enabled_; }
  // The caption under the folder box: "FTP Path: " + FtpFolder.
  std::string path_caption() const { return "FTP Path: " + settings_.ftp_folder; }
  // True while a browse talks to the server.
  bool busy() const { return busy_; }
  const std::string& failure_reason() const { return failure_reason_; }

 private:
  // The CWD argument that opens the folder box's text, seen from FtpFolder.
  std::string FolderToOpen() const;

  Settings& settings_;
  UserDialogs& user_;
  std::function<void()> save_settings_;
  FtpTimeouts timeouts_;
  std::function<bool()> waiting_;
  std::string folder_text_ = "/";
  std::vector<std::string> folder_list_;
  bool open_enabled_ = false;
  bool busy_ = false;
  std::string failure_reason_;
};

}  // namespace tarnvel
