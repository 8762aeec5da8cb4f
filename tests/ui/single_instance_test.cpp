// One window per user and state folder: a second start of the real program hands its archive
// to the running window and ends; the window takes over settings that tarnvel-cli stored while
// it ran.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLockFile>
#include <QProcess>

#include "config/schedule_editor.h"
#include "config/settings_store.h"
#include "ftp/ftp_browser.h"
#include "support/archive_builder.h"
#include "support/run_cli.h"
#include "ui/log_view.h"
#include "ui/qt_text.h"
#include "ui/single_instance.h"
#include "ui_fixture.h"

namespace tarnvel::testing {
namespace {

using SingleInstanceTest = ProgramTest;

// Starts the real desktop program with arguments under the offscreen platform.
QProcess& StartProgram(QProcess& process, const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(environment);
  process.start(TARNVEL_BINARY_DIR "/tarnvel", arguments);
  return process;
}

// Lets this process's event loop run (the running window has to answer) until process ends.
bool Ended(QProcess& process) {
  const QDeadlineTimer deadline(20000);
  while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    process.waitForFinished(20);
  }
  return process.state() == QProcess::NotRunning;
}

TEST_F(SingleInstanceTest, ASecondStartHandsItsArchiveToTheRunningWindow) {
  Start();
  SingleInstance instance(program_folder());
  ASSERT_FALSE(instance.ClaimOrHandOver({}).has_value());
  instance.SetReceiver([this](const std::vector<std::string>& words) {
    window().TakeLaterStart(words);
  });
  window().set_tray_available(true);
  window().CloseBtnClick();  // into the notification area
  ASSERT_FALSE(window().isVisible());

  folder.MakeFolder("My Backups");
  const std::string archive =
      WriteTestArchive(folder / "My Backups/Week.ALL", {{"/d/a.txt", "a"}});
  const std::string typed = folder / "My Backups/Week.ALL";
  const auto blank = typed.find(' ');
  QProcess second;
  StartProgram(second, {"--program-folder", ToQt(program_folder()),
                        ToQt(typed.substr(0, blank)), ToQt(typed.substr(blank + 1))});
  ASSERT_TRUE(second.waitForStarted()) << second.errorString().toStdString();
  ASSERT_TRUE(Ended(second));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(window().start_archive(), archive);
  EXPECT_EQ(program->log_view().archive_path(), archive);
  EXPECT_TRUE(program->log_view().isVisible());
  EXPECT_TRUE(user.messages.empty()) << user.Texts().front();
}

TEST_F(SingleInstanceTest, AProgramThatHoldsTheFolderButDoesNotAnswerIsReported) {
  folder.MakeFolder("held");
  // Held as a program that has taken the lock but never listens.
  QLockFile lock(SingleInstance::SocketPathFor(folder / "held") + ".lock");
  ASSERT_TRUE(lock.tryLock(0));
  QProcess second;
  StartProgram(second, {"--program-folder", ToQt(folder / "held")});
  ASSERT_TRUE(second.waitForStarted()) << second.errorString().toStdString();
  ASSERT_TRUE(Ended(second));
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_NE(second.readAllStandardError().toStdString().find(
                "Tarn Vel! Backup is already running for the program folder " + folder / "held"),
            std::string::npos);
}

TEST_F(SingleInstanceTest, EachStateFolderHasItsOwnProgram) {
  folder.MakeFolder("one");
  folder.MakeFolder("two");
  SingleInstance first(folder / "one");
  ASSERT_FALSE(first.ClaimOrHandOver({}).has_value());
  // Another folder is another program, with its own settings file.
  SingleInstance other(folder / "two");
  EXPECT_FALSE(other.ClaimOrHandOver({}).has_value());
  EXPECT_NE(SingleInstance::SocketPathFor(folder / "one"),
            SingleInstance::SocketPathFor(folder / "two"));
  // Every spelling of one folder names the same program.
  EXPECT_EQ(SingleInstance::SocketPathFor(folder / "one"),
            SingleInstance::SocketPathFor(folder / "two/../one/"));
}

TEST_F(SingleInstanceTest, TheWindowTakesOverSettingsStoredByTheCommandLine) {
  Start();
  T_StowerForm& form = window();
  const std::string mine = MakeSourceTree();
  form.AddFolder(ToQt(mine));  // not stored yet
  form.LBox->setCurrentRow(0);
  // tarnvel-cli stores another source, a target and Tuesday's run while the window runs.
  const std::string cli_source = folder / "a-cli-source";
  const std::string cli_target = folder / "cli-target";
  const auto cli = [this](std::vector<std::string> args) {
    args.insert(args.begin(), {"--program-folder", program_folder()});
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.status, 0) << result.err;
  };
  cli({"settings", "set", "--target", cli_target, "--source", cli_source});
  cli({"schedule", "set", "tuesday", "07:30"});

  // The next save (here the FTP folder dialog's Close) keeps the edits of both sides.
  form.ftp_browser().Close();
  const std::vector<std::string> both = {cli_source, mine};
  EXPECT_EQ(form.settings().source_folders, both);
  Settings stored;
  SettingsStore(program_folder()).Load(stored);
  EXPECT_EQ(stored.source_folders, both);
  EXPECT_EQ(stored.target_path, cli_target);
  EXPECT_EQ(stored.days[1].day, 2);
  // The controls show what was taken over; the focus stays on its folder.
  EXPECT_EQ(form.TarPath->text(), ToQt(" " + cli_target));
  ASSERT_EQ(form.LBox->count(), 2);
  EXPECT_EQ(form.LBox->item(0)->text(), ToQt(cli_source));
  EXPECT_EQ(form.LBox->currentItem()->text(), ToQt(mine));
  EXPECT_EQ(form.schedule_editor().working_days()[1].day, 2);

  // Without a save of its own the window takes a change at its next tick.
  cli({"settings", "set", "--target", folder / "later"});
  form.Timer1Timer();
  EXPECT_EQ(form.settings().target_path, folder / "later");
  EXPECT_EQ(form.TarPath->text(), ToQt(" " + folder / "later"));
  EXPECT_TRUE(user.messages.empty()) << user.Texts().front();
}

}  // namespace
}  // namespace tarnvel::testing
