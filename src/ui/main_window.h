#pragma once
// T_StowerForm, the main window: the program's controller. It holds the backup session (the
// settings, loaded when it is created, the run, the upload and the schedule trigger), mirrors
// the source list and target, shows drive space, and forwards every command to the core: the
// backup run, profiles, the schedule editor, the FTP upload and folder choice, the Archive
// Maintenance window, help and about. Closing it hides it to the notification area; only the
// two exit commands end the program.
//
// Errors that no operation handles are shown as a message with the error's text (the general
// error display), and the window goes on.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QTimer>

#include "backup/backup_session.h"
#include "core/job_state_observer.h"

class QAction;
class QMenu;
class QProgressBar;
class QSplitter;
class QStatusBar;
class QSystemTrayIcon;
class QToolButton;

namespace tarnvel {

class DriveChooser;
class Environment;
class FtpBrowser;
class ScheduleEditor;
class FolderTree;
struct RunNotice;
class StatusProgress;
class TBrowseBox;
class TErrorForm;
class TFTP_Panel;
class TLogView;
class TNoSpace;
class TSched;
class Tsplash;
class UserDialogs;

// The target path label: a hand cursor, a click chooses the target, and its hover hint is
// its own caption so a long path can be read in full.
class TargetPathLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked();
 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

// The source list: takes drops from the folder tree only, and deletes the focused entry on a
// capital U or the Delete key.
class SourceListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit SourceListBox(QWidget* parent = nullptr) : QListWidget(parent) {}
  QWidget* accepted_drag_source = nullptr;
 signals:
  void folderDropped(const QString& folder);
  void removeKeyPressed();
 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

class T_StowerForm : public QMainWindow, public JobStateObserver {
  Q_OBJECT
 public:
  // The windows it opens; they are created after it, in the start order.
  struct Windows {
    Tsplash* splash = nullptr;
    TNoSpace* no_space = nullptr;
    TErrorForm* error_form = nullptr;
    TSched* sched = nullptr;
    TFTP_Panel* ftp_panel = nullptr;
    TBrowseBox* browse_box = nullptr;
    TLogView* log_view = nullptr;
  };

  // FormCreate: loads the settings from program_folder. words: the command line without the
  // program name and without --program-folder.
  T_StowerForm(std::string program_folder, UserDialogs& user, Environment& environment,
               std::vector<std::string> words, QWidget* parent = nullptr);
  ~T_StowerForm() override;

  void AttachWindows(const Windows& windows);
  const Windows& windows() const { return windows_; }

  // State owned by the main window; the backup session holds the settings, the run, the upload
  // and the schedule trigger.
  BackupSession& session() { return *session_; }
  Settings& settings() { return session_->settings(); }
  const SettingsStore& store() const { return session_->store().store(); }
  BackupJob& job() { return session_->job(); }
  FtpBrowser& ftp_browser() { return *ftp_browser_; }
  FtpUpload& ftp_upload() { return session_->upload(); }
  ScheduleEditor& schedule_editor() { return *schedule_editor_; }
  ScheduleTrigger& schedule_trigger() { return session_->trigger(); }
  StatusProgress& progress() { return *progress_; }
  UserDialogs& user() { return user_; }
  const std::string& program_folder() const { return program_folder_; }
  const std::optional<std::string>& start_archive() const { return start_archive_; }
  bool open_start_archive() const { return open_start_archive_; }
  bool operation_running() const { return session_->going(); }
  // True once Stop & Exit (or a signal standing for it) was given.
  bool exiting() const { return exiting_; }

  // Handlers.
  void FormShow();
  void RefreshFtpControls();
  void IdleUpdate();
  void AddBtnClick();
  void AddFolder(const QString& folder);  // the drop
  void RemoveBtnClick();
  void RemoveFocusedEntry();  // capital U, Delete
  void ClearAllBtnClick();
  void BackUpBtnClick();
  void CancelBtnClick();
  void UpLoadBtnClick();
  void SheduleBtnClick();
  void LogBtnClick();
  void CloseBtnClick();
  void BrowseBtnClick();
  void SetFTPPath1Click();
  void OpenProfile1Click();
  void SaveProfile1Click();
  void HelponStower1Click();
  void About1Click();
  void ExitStower1Click();
  void DriveComboBox1Change();
  void Timer1Timer();
  // Notification area: a double click brings the window back.
  void TrayIconDoubleClick();
  // A later start of the program: the window comes forward and opens the archive its words
  // name in the Archive Maintenance window.
  void TakeLaterStart(const std::vector<std::string>& words);
  // Takes what another process stored in the settings file since this window last read or
  // wrote it, and shows it.
  void TakeStoredSettings();

  // Setting the target also sets the TarPath caption (one blank, then the path).
  void SetTargetPath(const std::string& path);
  // Shows SourceFolders in LBox.
  void RefreshSourceList();
  // Runs a handler; anything it throws is shown as a message with the error's text.
  void Guarded(const std::function<void()>& handler);

  // Where the desktop has no notification area, closing minimises instead. Asked at every
  // close, as a panel may start after the program; tests fix the answer.
  void set_tray_available(bool available) { tray_override_ = available; }
  bool tray_available() const;
  QSystemTrayIcon* tray_icon() const { return tray_; }
  // Instead of ending the process, exit calls this (tests).
  std::function<void()> on_exit;
  // A scheduled run that started or ended with the window out of sight (in the notification
  // area or minimised) ends with a notice: from the tray icon when it is up, else a desktop
  // notification. Tests catch the notice here instead.
  std::function<void(const RunNotice&)> notify_run_end;

  // What a run or an upload does to the controls.
  void EnableMainControls(bool enabled);
  void ShowCancelButton(bool shown);
  void EnableUploadButton(bool enabled);
  void SetBusyCursor(bool busy);

  // JobStateObserver: the controls follow the run and the upload.
  void SettingsFree(bool free) override;
  void Cancellable(bool cancellable) override;
  void ArchiveToSend(bool available) override;
  void Busy(bool busy) override;
  void UploadGoing(bool going) override;

  // Controls, by their designer names.
  SourceListBox* LBox;
  FolderTree* DLBox;
  QLabel* Label8;
  DriveChooser* DriveComboBox1;
  QLabel* DriveSizeLab;
  QProgressBar* ProgressBar1;
  TargetPathLabel* TarPath;
  QToolButton* AddBtn;
  QToolButton* RemoveBtn;
  QToolButton* ClearAllBtn;
  QToolButton* BackUpBtn;
  QToolButton* CancelBtn;
  QToolButton* UpLoadBtn;
  QToolButton* SheduleBtn;
  QToolButton* LogBtn;
  QToolButton* CloseBtn;
  QLabel* Panel3;
  QProgressBar* PBar;
  QStatusBar* StatusBar1;
  QWidget* LeftPanel;
  QSplitter* Splitter1;

  QMenu* File1;
  QAction* OpenProfile1;
  QAction* SaveProfile1;
  QAction* ExitStower1;
  QMenu* View1;
  QAction* Schedule1;
  QAction* Archive1;
  QMenu* Options1;
  QAction* SetTargetPath1;
  QAction* SetFTPPath1;
  QAction* ThisTime;
  QMenu* Help1;
  QAction* HelponStower1;
  QAction* About1;
  QMenu* sysmenu;
  QAction* LogView1;
  QAction* Exit1;
  QTimer Timer1;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void BuildTray();
  void ExitProgram();
  // Backup Now's run, or a schedule row's.
  void RunBackup(RunOrigin origin);
  // The schedule's run: a row's run, then the notice when the window was out of sight.
  void RunScheduledBackup();
  // Stores the settings, with what another process stored taken over first.
  void SaveSettings();
  // The target caption, the source list, the FTP controls and the schedule editor's working
  // copy after the settings changed under them.
  void ShowSettings();

  std::string program_folder_;
  UserDialogs& user_;
  // What runs, uploads and browses talk to: quiet once the program is exiting.
  std::unique_ptr<UserDialogs> operation_user_;
  Environment& environment_;
  std::unique_ptr<StatusProgress> progress_;
  std::unique_ptr<BackupSession> session_;
  std::unique_ptr<FtpBrowser> ftp_browser_;
  std::unique_ptr<ScheduleEditor> schedule_editor_;
  Windows windows_;
  std::optional<std::string> start_archive_;
  bool open_start_archive_ = false;
  std::optional<BackupOutcome> last_run_outcome_;  // none after a run that failed with an error
  bool scheduled_from_background_ = false;
  std::optional<bool> tray_override_;
  bool exiting_ = false;
  int busy_cursor_depth_ = 0;
  QSystemTrayIcon* tray_ = nullptr;
};

}  // namespace tarnvel
