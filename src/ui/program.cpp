/*
 * Builds the program's windows and owns them for the program's lifetime. Start runs CreateWindows,
 * ShowSplash, CreateLateWindows and ShowMainWindow in that order. When no UserDialogs is passed
 * in, the program makes its own QtUserDialogs. That object gets the main window as parent, and the
 * error and low-space windows once they exist. Attach hands the current window pointers to the
 * main window each time windows are added, so the first call passes null for the browse box and
 * the log view.
 */
#include "ui/program.h"

#include <QCoreApplication>

#include "platform/program_folder.h"
#include "ui/browse_box.h"
#include "ui/dialog_start_folder.h"
#include "ui/error_form.h"
#include "ui/exit_signals.h"
#include "ui/ftp_panel.h"
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "ui/no_space.h"
#include "ui/qt_user_dialogs.h"
#include "ui/sched_window.h"
#include "ui/splash.h"

namespace tarnvel {

Program::Program(std::string program_folder, std::vector<std::string> words,
                 Environment& environment, UserDialogs* user)
    : program_folder_(std::move(program_folder)),
      words_(std::move(words)),
      environment_(environment),
      user_(user) {
  // own_user_ is created only when no UserDialogs was given, and user_ then points into it.
  if (user_ == nullptr) {
    own_user_ = std::make_unique<QtUserDialogs>();
    user_ = own_user_.get();
  }
}

Program::~Program() {
  // The signal handler calls into main_, so it is removed first. The explicit resets fix the order
  // regardless of declaration order. Windows created with main_ as their Qt parent must be deleted
  // before main_; otherwise main_ would delete them as children and their unique_ptrs would delete
  // them a second time.
  exit_signals_.reset();
  // Dialogs first: they hold references into the main window's state.
  log_view_.reset();
  browse_box_.reset();
  ftp_panel_.reset();
  sched_.reset();
  error_form_.reset();
  no_space_.reset();
  splash_.reset();
  main_.reset();
}

void Program::CreateWindows() {
  main_ = std::make_unique<T_StowerForm>(program_folder_, *user_, environment_, words_);
  // The parent is set only after main_ is constructed, so messages shown during that construction
  // have no parent window.
  if (own_user_) own_user_->SetParent(main_.get());
  splash_ = std::make_unique<Tsplash>(*user_);
  no_space_ = std::make_unique<TNoSpace>(main_.get());
  error_form_ = std::make_unique<TErrorForm>(*user_);
  sched_ = std::make_unique<TSched>(main_->schedule_editor(), *user_, main_.get());
  ftp_panel_ = std::make_unique<TFTP_Panel>(main_->ftp_browser(), main_.get());
  if (own_user_) own_user_->SetWindows(error_form_.get(), no_space_.get());
  exit_signals_ = std::make_unique<ExitSignals>([this](int) { main_->ExitStower1Click(); });
  Attach();
}

void Program::ShowSplash() {
  splash_->exec();
  QCoreApplication::processEvents();
}

void Program::CreateLateWindows() {
  TBrowseBox::TargetField target;
  target.get = [this] { return main_->settings().target_path; };
  target.set = [this](const std::string& path) { main_->SetTargetPath(path); };
  browse_box_ = std::make_unique<TBrowseBox>(*user_, target, main_.get());
  log_view_ = std::make_unique<TLogView>(user_);
  const StartFolderSource start_folder = [this] {
    return DialogStartFolder(main_->settings().target_path);
  };
  log_view_->SetStartFolder(start_folder);
  if (own_user_) own_user_->SetStartFolder(start_folder);
  Attach();
}

void Program::ShowMainWindow() { main_->showMaximized(); }

void Program::Start(const std::vector<std::string>& notices) {
  CreateWindows();
  for (const auto& notice : notices) user_->Inform(notice);
  if (!FolderIsWritable(program_folder_)) {
    user_->Warn("The program folder " + program_folder_ +
                " cannot be written to, so the settings cannot be stored and backups cannot be "
                "assembled there. Start the program with --program-folder and a folder of "
                "your own.");
  }
  ShowSplash();
  CreateLateWindows();
  ShowMainWindow();
}

void Program::Attach() {
  T_StowerForm::Windows windows;
  windows.splash = splash_.get();
  windows.no_space = no_space_.get();
  windows.error_form = error_form_.get();
  windows.sched = sched_.get();
  windows.ftp_panel = ftp_panel_.get();
  windows.browse_box = browse_box_.get();
  windows.log_view = log_view_.get();
  main_->AttachWindows(windows);
}

}  // namespace tarnvel
