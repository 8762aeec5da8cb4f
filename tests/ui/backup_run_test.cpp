// A backup run started from the main window's "Backup Now" button: the control lock while the
// run assembles, Cancel, "This Time Only", the error log, the upload button's availability and
// the upload from the "FTP" button with its speed text.

#include <sys/stat.h>

#include <deque>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "ftp/test_ftp_server.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/run_lock.h"
#include "ui/status_progress.h"
#include "ui_fixture.h"

namespace tarnvel::testing {
namespace {

// Each test starts with one source tree and an empty "target" folder, set without its trailing
// slash.
class BackupRunTest : public ProgramTest {
 protected:
  void SetUp() override {
    Start();
    window().settings().source_folders = {MakeSourceTree()};
    target = WithoutTrailingSlash(folder.MakeFolder("target"));
    window().SetTargetPath(target);
    window().RefreshSourceList();
  }

  // The folder and the file are named after the day in two-digit day-month-year form, which
  // matches 5 December 2026 as used by the scheduled-row tests.
  std::string PlacedArchive() const { return target + "/05-12-26-bak/05-12-26-bak.all"; }

  // What the window looked like each time the run let pending messages run with the
  // Cancel button up.
  struct Locked {
    // profiles is true if either the open-profile or the save-profile action is enabled.
    bool backup, add, remove, clear_all, log, schedule, options, profiles, panel_shown;
  };
  std::string target;
};

// The callback runs each time the progress lets pending messages run. It records every status
// text, but records the lock state only while Cancel is shown.
TEST_F(BackupRunTest, BackUpBtnLocksTheControlsDuringTheRunAndReleasesThemAfter) {
  T_StowerForm& form = window();
  std::vector<Locked> locked;
  std::vector<std::string> statuses;
  form.progress().after_pending_messages = [&] {
    statuses.push_back(form.Panel3->text().toStdString());
    if (form.CancelBtn->isHidden()) return;
    locked.push_back({form.BackUpBtn->isEnabled(), form.AddBtn->isEnabled(),
                      form.RemoveBtn->isEnabled(), form.ClearAllBtn->isEnabled(),
                      form.LogBtn->isEnabled(), form.SheduleBtn->isEnabled(),
                      form.Options1->menuAction()->isEnabled(),
                      form.OpenProfile1->isEnabled() || form.SaveProfile1->isEnabled(),
                      form.Panel3->isVisible()});
  };
  QTest::mouseClick(form.BackUpBtn, Qt::LeftButton);

  // Makes sure the loop below checks at least one round.
  ASSERT_FALSE(locked.empty());
  for (const Locked& state : locked) {
    EXPECT_FALSE(state.backup || state.add || state.remove || state.clear_all || state.log ||
                 state.schedule || state.options || state.profiles);
    EXPECT_TRUE(state.panel_shown);
  }
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Creating archive 05-12-26-bak"),
            statuses.end());
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Finalizing archive... please wait"),
            statuses.end());

  EXPECT_TRUE(form.BackUpBtn->isEnabled());
  EXPECT_TRUE(form.AddBtn->isEnabled());
  EXPECT_TRUE(form.SheduleBtn->isEnabled());
  EXPECT_TRUE(form.Options1->menuAction()->isEnabled());
  EXPECT_TRUE(form.OpenProfile1->isEnabled() && form.SaveProfile1->isEnabled());
  EXPECT_TRUE(form.CancelBtn->isHidden());
  // The streamed text is evaluated only when the check fails, so front() is reached only when
  // messages is not empty.
  EXPECT_TRUE(user.messages.empty()) << user.Texts().front();
  EXPECT_TRUE(FileExists(PlacedArchive()));
  EXPECT_EQ(form.job().archive_path(), PlacedArchive());
  // The run stored the settings, and the idle update takes the status panel down.
  EXPECT_TRUE(FileExists(program_folder() + "tarnvel.ssf"));
  // The status panel stays up until IdleUpdate runs.
  form.IdleUpdate();
  EXPECT_FALSE(form.Panel3->isVisible());
  // Without FTP the upload button stays unavailable.
  EXPECT_FALSE(form.UpLoadBtn->isEnabled());
}

// One Cancel scenario: which round to press in, the scripted answers, the questions expected, and
// whether the archive should end up placed.
struct CancelCase {
  const char* name;
  int press_at;  // the n-th pending-message round with the Cancel button up
  std::deque<bool> answers;
  std::vector<std::string> questions;
  bool placed;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class CancelTest : public BackupRunTest, public ::testing::WithParamInterface<CancelCase> {};

// Rounds are counted only while Cancel is shown, and the click happens in round press_at; Cancel
// must hide at once.
TEST_P(CancelTest, StopsTheRunWhereItIsPressed) {
  const CancelCase& test = GetParam();
  T_StowerForm& form = window();
  user.answers = test.answers;
  int rounds = 0;
  form.progress().after_pending_messages = [&] {
    if (form.CancelBtn->isHidden() || ++rounds != test.press_at) return;
    QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
    EXPECT_TRUE(form.CancelBtn->isHidden());
  };
  form.BackUpBtnClick();
  EXPECT_EQ(user.questions, test.questions);
  EXPECT_EQ(FileExists(PlacedArchive()), test.placed);
  // archive_path is empty exactly when no archive was placed.
  EXPECT_EQ(form.job().archive_path().empty(), !test.placed);
  EXPECT_TRUE(form.BackUpBtn->isEnabled());
  EXPECT_TRUE(form.Options1->menuAction()->isEnabled());
  EXPECT_TRUE(form.CancelBtn->isHidden());
}

// Pressed while the run names its archive, the build does not begin and nothing is asked;
// pressed while the first file is archived, the run asks before the next file.
INSTANTIATE_TEST_SUITE_P(
    Moments, CancelTest,
    ::testing::Values(CancelCase{"BeforeTheBuild", 1, {}, {}, false},
                      CancelCase{"DuringAFileAnsweredYes", 2, {true}, {"Cancel Backup?"}, false},
                      CancelCase{"DuringAFileAnsweredNo", 2, {false}, {"Cancel Backup?"}, true}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

// The byte label is found by its object name and recorded only while visible. After the run, the
// last text holds " of " and the last file's path followed by two spaces, and the label is hidden
// again.
TEST_F(BackupRunTest, TheStatusBarShowsTheBytesOfTheRunBesideThePanelAndDropsThemAfter) {
  T_StowerForm& form = window();
  auto* bytes = form.findChild<QLabel*>("ByteProgress");
  ASSERT_NE(bytes, nullptr);
  std::vector<std::string> shown;
  form.progress().after_pending_messages = [&] {
    if (bytes->isVisible()) shown.push_back(bytes->text().toStdString());
  };
  QTest::mouseClick(form.BackUpBtn, Qt::LeftButton);
  // Cleared because the callback captures locals by reference and must not run once they are gone.
  form.progress().after_pending_messages = nullptr;

  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.back().find(" of "), std::string::npos) << shown.back();
  EXPECT_NE(shown.back().find("source/inner/gamma.txt  "), std::string::npos) << shown.back();
  EXPECT_FALSE(bytes->isVisible());
  EXPECT_TRUE(FileExists(PlacedArchive()));
}

// The option is toggled through its action, so its checked state comes from the real menu item.
TEST_F(BackupRunTest, ThisTimeOnlyKeepsTheSettingsFileUnwritten) {
  window().ThisTime->trigger();
  ASSERT_TRUE(window().ThisTime->isChecked());
  window().BackUpBtnClick();
  EXPECT_TRUE(FileExists(PlacedArchive()));
  EXPECT_FALSE(FileExists(program_folder() + "tarnvel.ssf"));
}

// A FIFO in the source tree is left out of the archive, yet the archive is still placed, and
// exactly one error log is shown whose first line names the pipe.
TEST_F(BackupRunTest, FilesLeftOutAreShownInTheErrorLog) {
  const std::string fifo = folder / "source/inner/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  window().BackUpBtnClick();
  EXPECT_TRUE(FileExists(PlacedArchive()));
  ASSERT_EQ(user.error_logs.size(), 1u);
  ASSERT_FALSE(user.error_logs[0].empty());
  EXPECT_NE(user.error_logs[0][0].find(fifo), std::string::npos);
}

// An empty target is refused with a message before anything is locked.
TEST_F(BackupRunTest, RefusedRunsShowTheirMessageAndLockNothing) {
  window().SetTargetPath("");
  window().BackUpBtnClick();
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"No target folder selected"}));
  EXPECT_TRUE(window().BackUpBtn->isEnabled());
  EXPECT_TRUE(window().CancelBtn->isHidden());
}

// The upload button needs FTP settings and an archive. It is re-evaluated only by IdleUpdate, so
// IdleUpdate is called before each check, and ClearAll makes it unavailable again.
TEST_F(BackupRunTest, UploadButtonFollowsTheArchiveAndTheFtpSettings) {
  T_StowerForm& form = window();
  form.settings().ftp_host = "127.0.0.1";
  form.settings().ftp_user = "me";
  form.settings().ftp_password = "pw";
  form.FormShow();
  form.IdleUpdate();
  EXPECT_FALSE(form.UpLoadBtn->isEnabled());  // no archive yet

  form.BackUpBtnClick();
  form.IdleUpdate();
  EXPECT_TRUE(form.UpLoadBtn->isEnabled());

  form.ClearAllBtnClick();
  form.IdleUpdate();
  EXPECT_FALSE(form.UpLoadBtn->isEnabled());
}

// Uploads to a local test server. Only statuses starting with the speed text are kept, and the
// lock flag is overwritten each round, so it shows the state in the last speed round.
TEST_F(BackupRunTest, FtpButtonUploadsTheArchiveShowingTheSpeed) {
  TestFtpServer server;
  T_StowerForm& form = window();
  form.settings().ftp_host = server.host();
  form.settings().ftp_user = TestFtpServer::kUser;
  form.settings().ftp_password = TestFtpServer::kPassword;
  form.FormShow();
  form.BackUpBtnClick();
  ASSERT_TRUE(FileExists(PlacedArchive()));
  form.IdleUpdate();
  ASSERT_TRUE(form.UpLoadBtn->isEnabled());

  user.answers = {true};  // "FTP Upload to "
  std::vector<std::string> statuses;
  bool locked_during_transfer = false;
  form.progress().after_pending_messages = [&] {
    const std::string status = form.Panel3->text().toStdString();
    if (status.rfind("FTP Upload speed ", 0) == 0) {
      statuses.push_back(status);
      locked_during_transfer = !form.BackUpBtn->isEnabled() && !form.SetFTPPath1->isEnabled();
    }
  };
  QTest::mouseClick(form.UpLoadBtn, Qt::LeftButton);

  EXPECT_EQ(user.questions, (std::vector<std::string>{"FTP Upload to "}));
  EXPECT_TRUE(user.messages.empty()) << user.Texts().front();
  ASSERT_FALSE(statuses.empty());
  // The last speed status must end in " KB/s".
  EXPECT_EQ(statuses.back().substr(statuses.back().size() - 5), " KB/s");
  EXPECT_TRUE(locked_during_transfer);
  EXPECT_TRUE(FileExists(server.root() + "05-12-26-bak.all"));
  EXPECT_EQ(FileSize(server.root() + "05-12-26-bak.all"), FileSize(PlacedArchive()));
  EXPECT_TRUE(form.BackUpBtn->isEnabled());
  EXPECT_TRUE(form.SetFTPPath1->isEnabled());
  EXPECT_FALSE(form.Panel3->isVisible());
}

// Timer1Timer runs at the fake clock's time, which is the row's time, so the row's backup runs and
// is followed by an upload, because the row's upload field is set.
TEST_F(BackupRunTest, AScheduledRowWithUploadSendsTheArchiveAfterTheRun) {
  TestFtpServer server;
  T_StowerForm& form = window();
  form.settings().ftp_host = server.host();
  form.settings().ftp_user = TestFtpServer::kUser;
  form.settings().ftp_password = TestFtpServer::kPassword;
  // 5 December 2026, 12:00, is a Saturday.
  DayEntry& saturday = form.settings().days[5];
  saturday.day = 6;
  saturday.hour = 12;
  saturday.minute = 0;
  saturday.upload = 1;
  user.answers = {true};  // "FTP Upload to "

  form.Timer1Timer();
  EXPECT_TRUE(FileExists(PlacedArchive()));
  EXPECT_EQ(user.questions, (std::vector<std::string>{"FTP Upload to "}));
  EXPECT_TRUE(user.messages.empty()) << user.Texts().front();
  EXPECT_EQ(FileSize(server.root() + "05-12-26-bak.all"), FileSize(PlacedArchive()));
  EXPECT_TRUE(form.BackUpBtn->isEnabled());
  EXPECT_TRUE(form.CancelBtn->isHidden());
}

// The test holds the run lock for the program folder until the test ends. A scheduled run then
// only writes to the error log, while Backup Now shows a message.
TEST_F(BackupRunTest, AScheduledRowWhileAnotherRunHoldsTheProgramFolderIsSkippedAndLogged) {
  T_StowerForm& form = window();
  // 5 December 2026, 12:00, is a Saturday.
  DayEntry& saturday = form.settings().days[5];
  saturday.day = 6;
  saturday.hour = 12;
  saturday.minute = 0;
  const auto other_run = RunLock::TryTake(program_folder());
  ASSERT_TRUE(other_run);

  form.Timer1Timer();
  EXPECT_TRUE(user.messages.empty()) << user.Texts().front();
  EXPECT_EQ(user.error_logs,
            (std::vector<std::vector<std::string>>{
                {"Scheduled backup skipped... another backup is running with the program folder " +
                 program_folder()}}));
  EXPECT_FALSE(PathExists(PlacedArchive()));
  EXPECT_TRUE(form.BackUpBtn->isEnabled());

  // Backup Now keeps its message.
  form.BackUpBtnClick();
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{
                              "Another backup is running with the program folder " +
                              program_folder()}));
}

// The host points at a port with nothing listening, so opening the folder dialog fails to connect
// and shows one message.
TEST_F(BackupRunTest, FolderDialogReportsAnUnreachableServer) {
  T_StowerForm& form = window();
  form.settings().ftp_host = "127.0.0.1:" + std::to_string(UnusedPort());
  form.settings().ftp_user = "me";
  form.settings().ftp_password = "pw";
  form.FormShow();
  form.SetFTPPath1->trigger();
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"Error connecting to server"}));
}

}  // namespace
}  // namespace tarnvel::testing
