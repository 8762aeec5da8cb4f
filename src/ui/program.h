#pragma once
// The program's start: every window is created once, in a fixed order (the main window first,
// whose creation loads the settings), the splash is shown modally until it closes itself, then
// the folder browser and the Archive Maintenance window are made and the main window is shown
// maximized. The windows live until the program ends.

#include <memory>
#include <string>
#include <vector>

#include "ui/application_title.h"

namespace tarnvel {

class Environment;
class ExitSignals;
class QtUserDialogs;
class TBrowseBox;
class TErrorForm;
class TFTP_Panel;
class TLogView;
class TNoSpace;
class TSched;
class T_StowerForm;
class Tsplash;
class UserDialogs;

class Program {
 public:
  // user: who answers the messages; nullptr for the desktop's own message boxes.
  Program(std::string program_folder, std::vector<std::string> words, Environment& environment,
          UserDialogs* user = nullptr);
  ~Program();

  // Start steps, in order; Start() runs them all.
  void CreateWindows();
  void ShowSplash();
  void CreateLateWindows();
  void ShowMainWindow();
  // notices: what the choice of the program folder has to tell, shown once the windows exist.
  void Start(const std::vector<std::string>& notices = {});

  UserDialogs& user() { return *user_; }
  T_StowerForm& main_window() { return *main_; }
  Tsplash& splash() { return *splash_; }
  TNoSpace& no_space() { return *no_space_; }
  TErrorForm& error_form() { return *error_form_; }
  TSched& sched() { return *sched_; }
  TFTP_Panel& ftp_panel() { return *ftp_panel_; }
  TBrowseBox& browse_box() { return *browse_box_; }
  TLogView& log_view() { return *log_view_; }

 private:
  void Attach();

  std::string program_folder_;
  std::vector<std::string> words_;
  Environment& environment_;
  std::unique_ptr<QtUserDialogs> own_user_;
  UserDialogs* user_;
  std::unique_ptr<T_StowerForm> main_;
  std::unique_ptr<Tsplash> splash_;
  std::unique_ptr<TNoSpace> no_space_;
  std::unique_ptr<TErrorForm> error_form_;
  std::unique_ptr<TSched> sched_;
  std::unique_ptr<TFTP_Panel> ftp_panel_;
  std::unique_ptr<TBrowseBox> browse_box_;
  std::unique_ptr<TLogView> log_view_;
  // SIGTERM, SIGINT and SIGHUP become Stop & Exit while the windows live.
  std::unique_ptr<ExitSignals> exit_signals_;
};

}  // namespace tarnvel
