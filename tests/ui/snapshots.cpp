// tarnvel_snapshots OUTPUT_FOLDER: renders every window of the desktop program, filled with a
// small believable state, to PNG files (the main window at 1280 x 800), so their look can be
// checked without a desktop. Run by scripts/snapshots under the offscreen platform.

#include <cstdio>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "config/settings_store.h"
#include "core/user_dialogs.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/temp_folder.h"
#include "ui/browse_box.h"
#include "ui/error_form.h"
#include "ui/ftp_panel.h"
#include "log_view_snapshots.h"
#include "ui/main_window.h"
#include "ui/no_space.h"
#include "ui/program.h"
#include "ui/sched_window.h"
#include "ui/splash.h"
#include "ui/status_progress.h"

namespace tarnvel {
namespace {

// Answers every question with No or Cancel and shows nothing.
class QuietUser : public UserDialogs {
 public:
  // Messages go to stderr, so a scripted run still records anything the windows report without a
  // dialog stopping it.
  void Show(MessageKind, const std::string& text) override {
    std::fprintf(stderr, "message: %s\n", text.c_str());
  }
  // Every confirmation is declined, and AskText and ChooseFile give nullopt, the same result as a
  // cancelled dialog.
  bool Ask(const std::string&) override { return false; }
  std::optional<std::string> AskText(const std::string&, const std::string&, bool) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseFile(const FileQuestion&) override { return std::nullopt; }
  void ShowErrorLog(const std::vector<std::string>&) override {}
  void OpenWithShell(const std::string&) override {}
};

// Shows the window and runs the event loop five times so layout and painting settle before grab()
// takes its picture. It writes folder/name.png, prints a "wrote" or "FAILED" line with the window
// size, and returns whether the save succeeded.
bool Save(QWidget& window, const QString& folder, const QString& name) {
  window.show();
  for (int round = 0; round < 5; ++round) QApplication::processEvents();
  const QString path = folder + "/" + name + ".png";
  const bool saved = window.grab().save(path);
  std::printf("%s %s (%dx%d)\n", saved ? "wrote" : "FAILED", qPrintable(path), window.width(),
              window.height());
  return saved;
}

// Writes a settings file into the program folder before Program is built, so the windows load it
// as they would at start-up. Each row picks a days entry by its row field; for example {2, 3, 7,
// 5, 0, profile} sets days[2] to day 3 at 07:05 with no upload and a profile path.
void StoreDemoSettings(const std::string& program_folder) {
  Settings settings;
  settings.source_folders = {"/home/alex/Documents", "/home/alex/Pictures/Family",
                             "/srv/projects/tarn-survey"};
  settings.target_path = "/media/alex/BackupDisk/Backups";
  settings.ftp_host = "ftp.example.org";
  settings.ftp_user = "alex";
  settings.ftp_password = "secret";
  settings.ftp_folder = "/home/alex/backups";
  const struct {
    int row, day, hour, minute, upload;
    const char* profile;
  } rows[] = {{0, 1, 19, 30, 1, ""},
              {2, 3, 7, 5, 0, "/home/alex/profiles/projects.tvp"},
              {4, 5, 23, 0, 1, ""}};
  for (const auto& row : rows) {
    DayEntry& entry = settings.days[row.row];
    entry.day = row.day;
    entry.hour = static_cast<uint8_t>(row.hour);
    entry.minute = static_cast<uint8_t>(row.minute);
    entry.upload = static_cast<uint8_t>(row.upload);
    entry.profile = row.profile;
  }
  SettingsStore(program_folder).Save(settings);
}

// The program folder is temporary, and Render returns 0 only if every PNG was saved, including the
// log view pictures.
int Render(const QString& folder) {
  QDir().mkpath(folder);
  TempFolder program_folder;
  StoreDemoSettings(program_folder.path());
  QuietUser user;
  Program program(program_folder.path(), {}, Environment::Real(), &user);
  program.CreateWindows();
  program.CreateLateWindows();
  bool all = true;

  T_StowerForm& main = program.main_window();
  main.set_tray_available(false);
  main.resize(1280, 800);
  // A selected row makes the folder list show its highlight in the picture.
  main.LBox->setCurrentRow(0);
  all &= Save(main, folder, "main");

  // The same window during a run: controls locked, status panel, progress and Cancel.
  main.EnableMainControls(false);
  main.ShowCancelButton(true);
  main.progress().SetStatus("Creating archive 05-12-26-bak");
  main.progress().SetMaximum(250);
  main.progress().SetPosition(95);
  all &= Save(main, folder, "main_busy");
  main.EnableMainControls(true);
  main.ShowCancelButton(false);
  main.Panel3->hide();
  main.hide();

  all &= Save(program.splash(), folder, "splash");
  // Stopping the splash timer keeps its timeout from firing while the later windows are rendered.
  program.splash().Timer1.stop();
  program.splash().hide();

  all &= Save(program.browse_box(), folder, "browse_box");
  program.browse_box().hide();

  program.no_space().Label1->setText(
      "Insufficient space on target disk.\n1024KB available - 1953KB required.\n\n"
      "The archive file can be found at \n/opt/tarnvel/05-12-26-bak.all");
  // The label text is set by hand, so the window is resized to fit it before the grab.
  program.no_space().adjustSize();
  all &= Save(program.no_space(), folder, "no_space");
  program.no_space().hide();

  program.error_form().SetLines(
      {"Not backing up /home/alex/Videos/holiday-2026.mkv... file size greater than 1GB",
       "Failed to backup /home/alex/Documents/mail/inbox.lock",
       "Failed to backup /srv/projects/tarn-survey/run/socket"});
  all &= Save(program.error_form(), folder, "error_log");
  program.error_form().hide();

  all &= Save(program.sched(), folder, "schedule");
  program.sched().hide();

  TFTP_Panel& ftp = program.ftp_panel();
  // No server is contacted, so the folder list and label are filled with sample names.
  ftp.FTPDir->addItems({"/home/alex/backups", "daily", "weekly", "archive-2025"});
  ftp.FTPDir->setEditText("/home/alex/backups");
  ftp.Label2->setText("/home/alex/backups");
  all &= Save(ftp, folder, "ftp_panel");
  ftp.hide();

  all &= RenderLogViewSnapshots(user, folder);
  return all ? 0 : 1;
}

}  // namespace
}  // namespace tarnvel

int main(int argc, char** argv) {
  // Offscreen is used only when QT_QPA_PLATFORM is unset or empty, so a caller can choose another
  // platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // Hiding each window after its picture must not end the application.
  QApplication::setQuitOnLastWindowClosed(false);
  // Without an argument the pictures go to "snapshots" under the working directory.
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("snapshots");
  return tarnvel::Render(folder);
}
