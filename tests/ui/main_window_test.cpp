// The main window: captions, hints, menus, the source list commands, the target caption,
// Clear All, the upload button's availability, help, and the notification area.

#include <QAction>
#include <QCoreApplication>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolButton>

#include "backup/backup_job.h"
#include "platform/paths.h"
#include "platform/program_folder.h"
#include "ui/command_line.h"
#include "ui/drive_space.h"
#include "ui/qt_user_dialogs.h"
#include "platform/file_system.h"
#include "ui/folder_tree.h"
#include "support/archive_builder.h"
#include "maintenance/archive_deletion.h"
#include "ui/log_view.h"
#include "ui_fixture.h"

namespace tarnvel::testing {
namespace {

using MainWindowTest = ProgramTest;

// Checks the caption and button texts, then each control's status tip, both as set and as shown in
// the status bar, and finally the layout limits.
TEST_F(MainWindowTest, CaptionHintsAndStatusBar) {
  Start();
  T_StowerForm& form = window();
  EXPECT_EQ(form.windowTitle(), "Tarn Vel! Backup v3.0 Free");
  EXPECT_EQ(form.ClearAllBtn->text(), "Clear All");
  EXPECT_EQ(form.UpLoadBtn->text(), "FTP");
  EXPECT_EQ(form.findChild<QLabel*>("StatusText")->text(), "Run");

  const std::vector<std::pair<QWidget*, QString>> hints = {
      {form.DLBox, "Double Click to Select Folder"},
      {form.DriveComboBox1, "Select Source Drive"},
      {form.ProgressBar1, "Available Drive Space"},
      {form.AddBtn, "Add Selected Folder to Archive List"},
      {form.RemoveBtn, "Remove Selected Item from Archive List"},
      {form.ClearAllBtn, "Clear All Archive Settings"},
      {form.BackUpBtn, "Backup Now"},
      {form.CancelBtn, "Cancel Backup"},
      {form.UpLoadBtn, "Upload to FTP Site"},
      {form.SheduleBtn, "Schedule View"},
      {form.LogBtn, "Archive Maintenance"},
      {form.CloseBtn, "Close and Run in Background"},
  };
  for (const auto& [control, hint] : hints) {
    // SCOPED_TRACE puts the control's object name in any failure from this pass of the loop.
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_EQ(control->statusTip(), hint);
    // The mouse entering a control sends its status tip up to the window's status bar.
    QStatusTipEvent tip(control->statusTip());
    QCoreApplication::sendEvent(control, &tip);
    EXPECT_EQ(form.StatusBar1->currentMessage(), hint);
  }
  // While no backup runs, the Cancel button is hidden.
  EXPECT_TRUE(form.CancelBtn->isHidden());

  // The left panel keeps 160 pixels; the folder tree stays 350 pixels short of the window.
  EXPECT_EQ(form.LeftPanel->minimumWidth(), 160);
  EXPECT_EQ(form.DLBox->minimumHeight(), 50);
  form.resize(1280, 800);
  // The height limit follows the window, so it is compared after the resize: a window 800 pixels
  // high lets the tree grow to 450.
  EXPECT_EQ(form.DLBox->maximumHeight(), form.height() - 350);
}

TEST_F(MainWindowTest, MenusCarryTheirCaptions) {
  Start();
  T_StowerForm& form = window();
  // A doubled && shows as one ampersand, and a single & marks the next letter as the item's access
  // key.
  const std::vector<std::pair<QString, QString>> captions = {
      {form.File1->title(), "&File"},
      {form.OpenProfile1->text(), "&Open Profile"},
      {form.SaveProfile1->text(), "&Save Profile"},
      {form.ExitStower1->text(), "Stop && E&xit Tarn Vel! Backup"},
      {form.View1->title(), "&View"},
      {form.Schedule1->text(), "View/Edit &Schedule"},
      {form.Archive1->text(), "&Archive Maintenance"},
      {form.Options1->title(), "&Options"},
      {form.SetTargetPath1->text(), "&Set Target Path"},
      {form.SetFTPPath1->text(), "Set &FTP Path"},
      {form.ThisTime->text(), "&This Time Only"},
      {form.Help1->title(), "&Help"},
      {form.HelponStower1->text(), "Help on Tarn Vel! Backup..."},
      {form.About1->text(), "About..."},
      {form.LogView1->text(), "Archive Maintenance"},
      {form.Exit1->text(), "Close Tarn Vel! Backup"},
  };
  for (const auto& [actual, expected] : captions) EXPECT_EQ(actual, expected);
  // This Time Only is a checkable item that starts unchecked.
  EXPECT_TRUE(form.ThisTime->isCheckable());
  EXPECT_FALSE(form.ThisTime->isChecked());
  EXPECT_EQ(form.sysmenu->objectName(), "sysmenu");
  EXPECT_EQ(form.tray_icon()->toolTip(), "Tarn Vel! Backup");
  // The schedule timer ticks every 30000 ms, that is 30 seconds, from start-up on.
  EXPECT_EQ(form.Timer1.interval(), 30000);
  EXPECT_TRUE(form.Timer1.isActive());
}

// Source folders are stored without a trailing slash, without duplicates and in sorted order, and
// they leave the list by key or by the Remove button.
TEST_F(MainWindowTest, AddNormalizesRemoveAndCapitalU) {
  Start();
  T_StowerForm& form = window();
  const std::string data = WithoutTrailingSlash(folder.MakeFolder("Data"));
  const std::string apps = WithoutTrailingSlash(folder.MakeFolder("Apps"));

  form.DLBox->OpenFolder(QString::fromStdString(data));
  EXPECT_EQ(form.Label8->text().toStdString(), data);
  form.AddBtnClick();
  form.AddFolder(QString::fromStdString(data + "/"));  // the same folder again
  // Highlighting a folder in the tree opens it, as a double click does.
  auto* model = qobject_cast<QFileSystemModel*>(form.DLBox->model());
  ASSERT_NE(model, nullptr);
  form.DLBox->setCurrentIndex(model->index(QString::fromStdString(apps)));
  EXPECT_EQ(form.Label8->text().toStdString(), apps);
  form.AddBtnClick();
  // Apps sorts before Data, so it comes first although Data was added first, and the slashed Data
  // added no second entry.
  ASSERT_EQ(form.settings().source_folders, (std::vector<std::string>{apps, data}));
  ASSERT_EQ(form.LBox->count(), 2);
  EXPECT_EQ(form.LBox->item(0)->text().toStdString(), apps);
  // IdleUpdate recomputes which buttons are enabled; the enable checks below come only after
  // calling it.
  form.IdleUpdate();
  EXPECT_TRUE(form.ClearAllBtn->isEnabled());

  // Lower-case u deletes nothing; capital U deletes the focused entry.
  form.LBox->setFocus();
  form.LBox->setCurrentRow(1);
  QTest::keyClick(form.LBox, 'u');
  EXPECT_EQ(form.LBox->count(), 2);
  QTest::keyClick(form.LBox, 'U', Qt::ShiftModifier);
  ASSERT_EQ(form.settings().source_folders, (std::vector<std::string>{apps}));
  EXPECT_EQ(form.LBox->count(), 1);
  // So does the Delete key.
  form.AddFolder(QString::fromStdString(data));
  // Data sorts after Apps and lands in row 1, the row made current before Delete.
  form.LBox->setCurrentRow(1);
  QTest::keyClick(form.LBox, Qt::Key_Delete);
  ASSERT_EQ(form.settings().source_folders, (std::vector<std::string>{apps}));

  // Remove deletes every selected entry.
  const std::string third = WithoutTrailingSlash(folder.MakeFolder("Zeta"));
  // With Apps, Data and Zeta listed, rows 0 and 2 are selected, so Remove leaves only Data.
  form.AddFolder(QString::fromStdString(data));
  form.AddFolder(QString::fromStdString(third));
  form.LBox->clearSelection();
  form.LBox->item(0)->setSelected(true);
  form.LBox->item(2)->setSelected(true);
  form.RemoveBtnClick();
  EXPECT_EQ(form.settings().source_folders, (std::vector<std::string>{data}));

  // Remove is enabled only while the list has a current row.
  form.LBox->setCurrentRow(-1);
  form.IdleUpdate();
  EXPECT_FALSE(form.RemoveBtn->isEnabled());
  form.LBox->setCurrentRow(0);
  form.IdleUpdate();
  EXPECT_TRUE(form.RemoveBtn->isEnabled());
}

TEST_F(MainWindowTest, TargetCaptionAndClearAll) {
  Start();
  T_StowerForm& form = window();
  form.SetTargetPath("/media/backups/very/long/target/path");
  // The caption puts one space before the path, and its tool tip repeats the caption so that a
  // long path can be read whole.
  EXPECT_EQ(form.TarPath->text(), " /media/backups/very/long/target/path");
  EXPECT_EQ(form.TarPath->toolTip(), form.TarPath->text());

  // Settings that Clear All must wipe, and settings it must keep, are filled in first.
  form.settings().ftp_host = "ftp.example.org";
  form.settings().ftp_user = "me";
  form.settings().ftp_password = "pw";
  form.settings().ftp_folder = "/upload";
  form.settings().days[2].day = 3;
  form.AddFolder(QString::fromStdString(folder.path()));
  form.PBar->setValue(form.PBar->maximum());

  form.ClearAllBtnClick();
  EXPECT_TRUE(form.settings().source_folders.empty());
  EXPECT_EQ(form.LBox->count(), 0);
  EXPECT_EQ(form.TarPath->text(), " ");
  EXPECT_EQ(form.settings().target_path, "");
  EXPECT_EQ(form.settings().ftp_folder, "");
  EXPECT_EQ(form.PBar->value(), 0);
  EXPECT_TRUE(form.job().archive_path().empty());
  // The schedule and the FTP connection stay.
  EXPECT_EQ(form.settings().days[2].day, 3);
  EXPECT_EQ(form.settings().ftp_host, "ftp.example.org");
  // With nothing left to back up or upload, both Clear All and FTP end up disabled.
  form.IdleUpdate();
  EXPECT_FALSE(form.ClearAllBtn->isEnabled());
  EXPECT_FALSE(form.UpLoadBtn->isEnabled());
}

TEST_F(MainWindowTest, FtpControlsFollowTheSettingsFromTheFirstShowing) {
  Start();
  // With no FTP host, user or password set, both the upload button and the FTP path item start
  // disabled.
  EXPECT_FALSE(window().UpLoadBtn->isEnabled());
  EXPECT_FALSE(window().SetFTPPath1->isEnabled());

  window().settings().ftp_host = "127.0.0.1";
  window().settings().ftp_user = "me";
  window().settings().ftp_password = "pw";
  // Once host, user and password are set, showing the window enables the FTP path item.
  window().FormShow();
  EXPECT_TRUE(window().SetFTPPath1->isEnabled());
  // Without an archive the idle update takes the upload button away again.
  window().IdleUpdate();
  EXPECT_FALSE(window().UpLoadBtn->isEnabled());
}

TEST_F(MainWindowTest, HelpOpensThePageBesideTheProgramNotInTheProgramFolder) {
  Start();
  window().HelponStower1->trigger();
  ASSERT_EQ(user.opened.size(), 1u);
  // Help opens tarnvelhlp.htm from the executable's folder; the program folder is a different one,
  // and the page must not be looked for there.
  EXPECT_EQ(user.opened[0], ExecutableFolder() + "tarnvelhlp.htm");
  EXPECT_NE(FolderPart(user.opened[0]), program_folder());
}

TEST_F(MainWindowTest, ArchiveDialogsStartInTheTargetFolder) {
  Start();
  const std::string target = WithoutTrailingSlash(folder.MakeFolder("target"));
  window().SetTargetPath(target);
  program->log_view().DeleteArchive1Click();
  // The deletion mode starts its archive list in the target folder; the comparison ignores the
  // trailing slash.
  EXPECT_EQ(WithoutTrailingSlash(program->log_view().deletion().folder()), target);
}

TEST_F(MainWindowTest, F1OpensHelpAndCtrlQExits) {
  Start();
  T_StowerForm& form = window();
  bool exited = false;
  // on_exit records each exit request, so the test can count them.
  form.on_exit = [&] { exited = true; };
  form.activateWindow();
  // Shortcuts reach only the active window, and activation comes through the event loop.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(&form, Qt::Key_F1);
  ASSERT_EQ(user.opened, std::vector<std::string>{ExecutableFolder() + "tarnvelhlp.htm"});
  QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(exited);
}

// Closing with a notification area hides the window and shows the tray icon, and a double click
// reverses both; the Close button acts like a close request.
TEST_F(MainWindowTest, CloseHidesToTheNotificationAreaAndDoubleClickBringsItBack) {
  Start();
  T_StowerForm& form = window();
  form.set_tray_available(true);

  EXPECT_FALSE(form.close());  // a close request is refused
  EXPECT_TRUE(form.isHidden());
  EXPECT_TRUE(form.tray_icon()->isVisible());

  form.TrayIconDoubleClick();
  EXPECT_FALSE(form.isHidden());
  EXPECT_FALSE(form.tray_icon()->isVisible());

  form.CloseBtnClick();
  EXPECT_TRUE(form.isHidden());
  form.TrayIconDoubleClick();
  EXPECT_TRUE(form.isVisible());
}

// Without a notification area, the refused close minimises the window instead of hiding it, and
// the tray icon stays hidden.
TEST_F(MainWindowTest, WithoutANotificationAreaClosingMinimises) {
  Start();
  T_StowerForm& form = window();
  form.set_tray_available(false);
  EXPECT_FALSE(form.close());
  EXPECT_FALSE(form.isHidden());
  EXPECT_TRUE(form.windowState() & Qt::WindowMinimized);
  EXPECT_FALSE(form.tray_icon()->isVisible());
}

TEST_F(MainWindowTest, BothExitCommandsEndTheProgram) {
  Start();
  int exits = 0;
  // Each exit item reaches on_exit once and raises no message.
  window().on_exit = [&] { ++exits; };
  window().ExitStower1->trigger();
  window().Exit1->trigger();
  EXPECT_EQ(exits, 2);
  EXPECT_TRUE(user.messages.empty());
}

TEST_F(MainWindowTest, ADueScheduleRowBringsTheWindowBackAndRunsTheBackup) {
  Start();
  T_StowerForm& form = window();
  form.set_tray_available(true);
  // A source tree and a target are set, so that a due row can write a real archive.
  form.settings().source_folders = {MakeSourceTree()};
  form.SetTargetPath(WithoutTrailingSlash(folder.MakeFolder("target")));
  // 5 December 2026, 12:00, is a Saturday: the sixth row, weekday number 6.
  DayEntry& saturday = form.settings().days[5];
  saturday.day = 6;
  saturday.hour = 12;
  saturday.minute = 0;
  // The window is hidden to the tray before the tick, so the test also sees it brought back.
  form.CloseBtnClick();
  ASSERT_TRUE(form.isHidden());

  form.Timer1Timer();
  EXPECT_FALSE(form.isHidden());
  EXPECT_FALSE(form.tray_icon()->isVisible());
  // The archive is named after the run date (day, month, two-digit year, then -bak) and sits
  // inside a folder of the same name.
  EXPECT_TRUE(FileExists(folder / "target/05-12-26-bak/05-12-26-bak.all"));
  EXPECT_TRUE(user.messages.empty());
  EXPECT_TRUE(form.BackUpBtn->isEnabled());
  // The next two ticks are skipped; the clock is looked at again 90 s after the firing, in a
  // later minute, so the row fires once.
  form.Timer1Timer();
  form.Timer1Timer();
  environment.now += 90;
  form.Timer1Timer();
  // The test looks for a second archive named 05-12-26-bak0.all; finding none shows that the row
  // fired once.
  EXPECT_FALSE(FileExists(folder / "target/05-12-26-bak/05-12-26-bak0.all"));
}

TEST_F(MainWindowTest, CommandLineArchiveOpensAsTypedInTheMaintenanceWindow) {
  folder.MakeFolder("My Backups");
  // The folder name holds a blank, and the archive keeps its upper-case .ALL extension.
  const std::string archive = WriteTestArchive(folder / "My Backups/X.ALL", {{"/d/a.txt", "a"}});
  // A path with a blank arrives split over two arguments.
  const std::string typed = folder / "My Backups/X.ALL";
  const auto blank = typed.find(' ');
  // The typed path is cut at its first blank, as an unquoted shell argument would be, and Start
  // must join the parts back.
  Start({typed.substr(0, blank), typed.substr(blank + 1)});
  EXPECT_EQ(window().start_archive(), archive);
  EXPECT_TRUE(window().open_start_archive());
  EXPECT_EQ(program->log_view().archive_path(), archive);
  EXPECT_TRUE(program->log_view().isVisible());
  // On failure, the first message text is printed with the assertion.
  EXPECT_TRUE(user.messages.empty()) << user.Texts().front();
}

TEST_F(MainWindowTest, ProfilesSaveAndOpenThroughTheFileMenu) {
  Start();
  T_StowerForm& form = window();
  form.SetTargetPath("/media/disk/Backups");
  form.settings().ftp_folder = "/upload";
  form.AddFolder("/srv/b");
  form.AddFolder("/srv/a");
  // Each entry in user.files answers one file question, in turn.
  user.files = {folder / "weekly.tvp"};
  form.SaveProfile1->trigger();
  ASSERT_TRUE(FileExists(folder / "weekly.tvp"));
  EXPECT_EQ(user.file_questions[0].mode, FileQuestion::Mode::kSave);
  EXPECT_EQ(user.file_questions[0].filter, "Tarn Vel! Profiles|*.tvp");
  EXPECT_EQ(user.file_questions[0].default_extension, ".tvp");
  // The folder's entry count before the cancelled save shows afterwards that nothing was written.
  const size_t files = ListFolder(folder.path()).size();
  user.files = {std::nullopt};
  form.SaveProfile1->trigger();  // cancelled: nothing written
  EXPECT_EQ(ListFolder(folder.path()).size(), files);

  form.ClearAllBtnClick();
  user.files = {folder / "weekly.tvp"};
  form.OpenProfile1->trigger();
  // The two saves asked two questions, so the open's question is the third, index 2; its filter
  // and default extension differ from the save's.
  EXPECT_EQ(user.file_questions.size(), 3u);
  EXPECT_EQ(user.file_questions[2].filter, "Tarn Vel! Profiles (*.tvp)|*.tvp");
  EXPECT_EQ(user.file_questions[2].default_extension, ".bp");
  EXPECT_TRUE(user.messages.empty());
  // The profile brings back the target with its leading space, the FTP folder and the sources,
  // sorted: /srv/a before /srv/b, although b was added first.
  EXPECT_EQ(form.TarPath->text(), " /media/disk/Backups");
  EXPECT_EQ(form.settings().ftp_folder, "/upload");
  ASSERT_EQ(form.LBox->count(), 2);
  EXPECT_EQ(form.LBox->item(0)->text(), "/srv/a");
  EXPECT_EQ(form.LBox->item(1)->text(), "/srv/b");

  // An unreadable profile is reported with the path, and the window shows what is left.
  user.files = {folder / "missing.tvp"};
  form.OpenProfile1->trigger();
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].kind, MessageKind::kError);
  EXPECT_NE(user.messages[0].text.find(folder / "missing.tvp"), std::string::npos);
  // After a failed open, the list still matches whatever sources the settings hold.
  EXPECT_EQ(form.LBox->count(), static_cast<int>(form.settings().source_folders.size()));
}

TEST_F(MainWindowTest, MaintenanceCommandsShowTheMaintenanceWindow) {
  Start();
  // Without command-line arguments there is no start archive.
  EXPECT_EQ(window().start_archive(), std::nullopt);
  // The window is hidden before each command, so each visibility check proves that this command
  // showed it.
  for (QAction* command : {window().Archive1, window().LogView1}) {
    program->log_view().hide();
    command->trigger();
    EXPECT_TRUE(program->log_view().isVisible());
  }
  program->log_view().hide();
  QTest::mouseClick(window().LogBtn, Qt::LeftButton);
  EXPECT_TRUE(program->log_view().isVisible());
}

// ShellTargetName keeps a path's file name and an address from its double slash on; QtNameFilter
// turns a description|pattern pair into a Qt filter, adding the pattern in brackets only when the
// description lacks it.
TEST(ShellNames, FailureMessagesNameTheFileOrTheAddressEnd) {
  EXPECT_EQ(ShellTargetName("/opt/tarnvel/tarnvelhlp.htm"), "tarnvelhlp.htm");
  EXPECT_EQ(ShellTargetName("https://fernwickworks.example.org/tarnvel"),
            "//fernwickworks.example.org/tarnvel");
  EXPECT_EQ(QtNameFilter("Text File (*.txt)|*.txt"), "Text File (*.txt)");
  EXPECT_EQ(QtNameFilter("Tarn Vel! Profiles|*.tvp"), "Tarn Vel! Profiles (*.tvp)");
}

// The words are joined with blanks and accepted only when the result ends in .all in any letter
// case, which is kept; archive.all.txt ends in .txt and is refused, and no words give no archive.
TEST(StartArchive, ArgumentsAreJoinedAndKeepTheirCase) {
  struct Case {
    std::vector<std::string> words;
    std::optional<std::string> archive;
  };
  const std::vector<Case> cases = {
      {{"/home/u/My", "Backups/x.ALL"}, "/home/u/My Backups/x.ALL"},
      {{"/srv/Backups/05-12-26-bak.all"}, "/srv/Backups/05-12-26-bak.all"},
      {{"/home/u/notes.txt"}, std::nullopt},
      {{"/home/u/archive.all.txt"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(StartArchiveFromArguments(test.words), test.archive);
  }
  // --program-folder and its value are taken out of the words; the rest stay whole, blanks
  // included.
  const ProgramArguments split =
      SplitProgramArguments({"--program-folder", "/opt/tv", "/a b/C.all"});
  EXPECT_EQ(split.program_folder, "/opt/tv");
  EXPECT_EQ(split.words, (std::vector<std::string>{"/a b/C.all"}));
}

// Free space is shown in whole megabytes, so 1572864 bytes, which is 1.5 MB, shows as 1 MB. The
// bar counts kilobytes: maximum is the total (4 GiB is 4194304 KB) and position is the used part,
// here less the 1536 KB free. Unknown sizes of -1 give zeros.
TEST(DriveSpace, FiguresAreWholeMegabytesAndUsedKilobytes) {
  struct Case {
    int64_t free_bytes, total_bytes;
    std::string text;
    int64_t maximum, position;
  };
  const int64_t gib = int64_t{1} << 30;
  const std::vector<Case> cases = {
      {5 * gib, 20 * gib, "5120 MB free space", 20 * 1048576, 15 * 1048576},
      {1572864, 4 * gib, "1 MB free space", 4 * 1048576, 4 * 1048576 - 1536},
      {-1, -1, "0 MB free space", 0, 0},
  };
  for (const auto& test : cases) {
    const DriveSpace space = DescribeDriveSpace(test.free_bytes, test.total_bytes);
    EXPECT_EQ(space.text, test.text);
    EXPECT_EQ(space.maximum, test.maximum);
    EXPECT_EQ(space.position, test.position);
  }
}

}  // namespace
}  // namespace tarnvel::testing
