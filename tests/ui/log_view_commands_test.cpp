// The Archive Maintenance window's commands driven through its menus, header and rows: sorting,
// selecting, narrowing, restore, preview, rewriting and the self-extracting executable, with
// the status panels and the commands offered after each.

#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "archive/archive_reader.h"
#include "maintenance/archive_deletion.h"
#include "log_view_fixture.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "ui/restore_folder_form.h"

namespace tarnvel::testing {
namespace {

TEST_F(LogViewTest, HeaderClicksSortBothWays) {
  // The "three.all" fixture holds report.txt, Zebra.dat and alpha.ogg as entries 0, 1 and 2;
  // column 7 shows each row's entry id.
  Open(Fixture("three.all"));
  // Names sort without regard to case. Descending puts Zebra before report before alpha, which
  // plain byte order would not, since a capital Z sorts before small letters.
  ClickHeader(0);  // the first click on "Filename" after an open: Z to A
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Zebra.dat", "report.txt", "alpha.ogg"}));
  ClickHeader(0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"alpha.ogg", "report.txt", "Zebra.dat"}));
  QHeaderView* header = window->list_view()->horizontalHeader();
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_EQ(header->sortIndicatorSection(), 0);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  // By size the ids come 2, 1, 0, largest first, so alpha.ogg is the largest entry and report.txt
  // the smallest.
  ClickHeader(3);  // "Actual Size": the largest first, then the smallest
  EXPECT_EQ(Column(7), (std::vector<std::string>{"2", "1", "0"}));
  ClickHeader(3);
  EXPECT_EQ(Column(7), (std::vector<std::string>{"0", "1", "2"}));
  ClickHeader(2);  // "Date/Time": the newest first
  EXPECT_EQ(Column(0), (std::vector<std::string>{"report.txt", "Zebra.dat", "alpha.ogg"}));
  ClickHeader(2);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"alpha.ogg", "Zebra.dat", "report.txt"}));
  // As with the other columns, the first click on Id sorts descending and the second ascending.
  ClickHeader(7);  // " Id": the last entry first, then record order
  EXPECT_EQ(Column(7), (std::vector<std::string>{"2", "1", "0"}));
  ClickHeader(7);
  EXPECT_EQ(Column(7), (std::vector<std::string>{"0", "1", "2"}));
  // Sorting keeps each row's cells together.
  EXPECT_EQ(Cell(2, 0), "alpha.ogg");
  EXPECT_EQ(Cell(2, 6), "/home/ann/music/");
  EXPECT_EQ(header->sortIndicatorSection(), 7);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  // A rebuilt view is in record order: no arrow.
  Trigger("Hide1");
  Trigger("ShowAll1");
  EXPECT_FALSE(header->isSortIndicatorShown());
}

TEST_F(LogViewTest, ClicksSelectRowsAndWriteThePanels) {
  Open(Fixture("three.all"));
  // One row of 31 bytes rounds to 0.00MB. Adding alpha.ogg gives 31 + 70011 = 70042 bytes, which
  // rounds to 0.07MB.
  ClickRow(0);
  EXPECT_EQ(Panel(0), " 3 Files: 1 selected item(s)");
  EXPECT_EQ(Panel(2), " 0.00MB Selected");
  EXPECT_TRUE(Enabled("Restore1"));
  EXPECT_TRUE(Enabled("Preview2"));
  EXPECT_TRUE(Enabled("SaveSelectedAsNewArchive1"));
  // Ctrl-click adds row 2 to the selection instead of replacing it.
  ClickRow(2, Qt::ControlModifier);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 2}));
  EXPECT_EQ(Panel(0), " 3 Files: 2 selected item(s)");
  EXPECT_EQ(Panel(2), " 0.07MB Selected");  // 31 + 70011 bytes
  // The Down key moves the selection; the panels follow the selection it leaves behind.
  ClickRow(0);
  // The Down key moves the current row from 0 to 1, and the selection with it. processEvents lets
  // the selection change reach the panels before they are read.
  QTest::keyClick(window->list_view(), Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1}));
  EXPECT_EQ(Panel(0), " 3 Files: 1 selected item(s)");
  EXPECT_EQ(Panel(2), " 0.00MB Selected");
  // The maintenance view reports selected entries by entry id, here entry 1 for row 1.
  EXPECT_EQ(window->maintenance().view().SelectedEntries(), (std::vector<int32_t>{1}));
}

TEST_F(LogViewTest, SelectAllNoneToggleShowSelectedOnlyAndShowAll) {
  Open(Fixture("three.all"));
  // SelectAll2 and SelectNone2 are the View menu's commands. With nothing selected, Restore,
  // Preview and Save Selected are withdrawn.
  Trigger("SelectAll2");
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Panel(0), " 3 Files: 3 selected item(s)");
  EXPECT_EQ(Panel(2), " 0.07MB Selected");
  Trigger("SelectNone2");
  EXPECT_TRUE(SelectedRows().empty());
  EXPECT_EQ(Panel(0), " 3 Files: 0 selected item(s)");
  EXPECT_EQ(Panel(2), " 0.00MB Selected");
  EXPECT_FALSE(Enabled("Restore1"));
  EXPECT_FALSE(Enabled("Preview2"));
  EXPECT_FALSE(Enabled("SaveSelectedAsNewArchive1"));

  ClickRow(1);
  // oggleSelected1 inverts the selection, so row 1 alone becomes rows 0 and 2. The first panel is
  // rewritten but the size panel is not.
  Trigger("oggleSelected1");  // panel 2 stays as the click left it
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 2}));
  EXPECT_EQ(Panel(0), " 3 Files: 2 selected item(s)");
  EXPECT_EQ(Panel(2), " 0.00MB Selected");

  // Narrowing keeps only the two selected rows, both still selected, and the count in the first
  // panel drops to 2.
  Trigger("Hide1");  // Show Selected Only
  EXPECT_EQ(Column(0), (std::vector<std::string>{"report.txt", "alpha.ogg"}));
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1}));
  EXPECT_EQ(Panel(0), " 2 Files: 2 selected item(s)");
  EXPECT_TRUE(Enabled("ShowAll1"));
  // aboutToShow is emitted by hand so the Tools menu updates its commands as it would on opening.
  // Deletion is withheld while the view is narrowed.
  window->findChild<QMenu*>("Tools1")->aboutToShow();
  EXPECT_FALSE(Enabled("DeleteSelectedItemsFromArchive1"));

  // Show All brings back all three rows in record order, clears the selection, withdraws itself
  // and offers deletion again.
  Trigger("ShowAll1");
  EXPECT_EQ(Column(7), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_TRUE(SelectedRows().empty());
  EXPECT_EQ(Panel(0), " 3 Files: 0 selected item(s)");
  EXPECT_FALSE(Enabled("ShowAll1"));
  EXPECT_TRUE(Enabled("DeleteSelectedItemsFromArchive1"));

  // The popup menu's Select All and Select None do the same.
  Trigger("SelectAll1");
  EXPECT_EQ(Panel(0), " 3 Files: 3 selected item(s)");
  Trigger("SelectNone1");
  EXPECT_EQ(Panel(0), " 3 Files: 0 selected item(s)");
}

TEST_F(LogViewTest, ViewShortcutsReachTheViewMenu) {
  Open(Fixture("three.all"));
  window->list_view()->setFocus();
  // Ctrl+A and Ctrl+N, with the list focused, select all and none as the View menu's commands do.
  QTest::keyClick(window->list_view(), Qt::Key_A, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(Panel(0), " 3 Files: 3 selected item(s)");
  QTest::keyClick(window->list_view(), Qt::Key_N, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(Panel(0), " 3 Files: 0 selected item(s)");
}

// Answers the restore dialog: "Original", or "Elsewhere" below folder.
void AnswerRestoreForm(TForm2* form, const std::string& elsewhere) {
  // An empty elsewhere picks "Original", which disables the folder list. Otherwise "Elsewhere" is
  // picked, the folder is set and shown in the label, and the list is enabled.
  if (elsewhere.empty()) {
    QTest::mouseClick(form->original_button(), Qt::LeftButton);
    EXPECT_EQ(FromQt(form->dir_label()->text()), "Restore to original location");
    EXPECT_FALSE(form->folder_list()->isEnabled());
  } else {
    QTest::mouseClick(form->elsewhere_button(), Qt::LeftButton);
    form->SetFolder(ToQt(elsewhere));
    EXPECT_EQ(FromQt(form->dir_label()->text()), elsewhere);
    EXPECT_TRUE(form->folder_list()->isEnabled());
  }
  QTest::mouseClick(form->apply_button(), Qt::LeftButton);
}

TEST_F(LogViewTest, RestoresSelectedFilesToTheirOriginalPlace) {
  const std::string original = folder / "orig/";
  // The archive's entries carry paths inside the test folder, so restoring to the original place
  // writes only there.
  WriteTestArchive(folder / "arc/here.all",
                   {{original + "one.txt", "first file\n"}, {original + "sub/two.txt", "second\n"},
                    {original + "three.txt", "third\n"}});
  Open(folder / "arc/here.all");
  // The name sort, first click descending, puts two.txt at row 0 and one.txt at row 2. The restore
  // must still find exactly those two entries.
  ClickHeader(0);  // restore works in entry order whatever the view's order
  ClickRow(0);     // two.txt
  ClickRow(2, Qt::ControlModifier);  // one.txt
  // WhenShown answers the restore form when it appears, since Restore waits on it.
  WhenShown<TForm2>([](TForm2* form) { AnswerRestoreForm(form, ""); });
  Trigger("Restore1");
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"Restore Complete"}));
  EXPECT_EQ(ReadFile(original + "one.txt"), "first file\n");
  EXPECT_EQ(ReadFile(original + "sub/two.txt"), "second\n");
  // three.txt was not selected and is not restored, while sub/ is created to hold two.txt.
  EXPECT_FALSE(PathExists(original + "three.txt"));
  // Afterwards: rows in entry order, nothing selected, Restore withdrawn.
  EXPECT_EQ(Column(7), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_TRUE(SelectedRows().empty());
  EXPECT_EQ(Panel(0), " 3 Files: 0 selected item(s)");
  EXPECT_FALSE(Enabled("Restore1"));
  EXPECT_FALSE(window->progress_bar()->isVisible());
}

TEST_F(LogViewTest, RestoresSelectedFilesElsewhereAndRemembersTheChoice) {
  Open(Fixture("three.all"));
  Trigger("SelectAll2");
  const std::string target = WithoutTrailingSlash(folder.MakeFolder("target"));
  WhenShown<TForm2>([target](TForm2* form) { AnswerRestoreForm(form, target); });
  // Commands picked while the restore lets messages run wait for it: no open dialog comes.
  int tries = 0;
  // The hook runs each time the restore lets pending messages through. Triggering Open Log and
  // Show All there checks that they are held back: the one file question recorded is the one from
  // opening the archive.
  window->progress().after_pending_messages = [&] {
    ++tries;
    window->action("OpenLog1")->trigger();
    window->action("ShowAll1")->trigger();
  };
  Trigger("Restore1");
  window->progress().after_pending_messages = nullptr;
  EXPECT_GT(tries, 0);
  EXPECT_EQ(user.file_questions.size(), 1u);
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"Restore Complete"}));
  // Restoring elsewhere keeps each file's whole original path below the target. The target is kept
  // as the restore folder.
  EXPECT_EQ(ReadFile(target + "/home/ann/docs/report.txt"), Files()[0].bytes);
  EXPECT_EQ(ReadFile(target + "/home/ann/music/alpha.ogg"), Files()[2].bytes);
  EXPECT_EQ(window->maintenance().RestoreFolder(), target);
  // The dialog keeps "Elsewhere" and the folder for the next restore.
  EXPECT_TRUE(window->restore_form()->elsewhere_button()->isChecked());
  EXPECT_EQ(FromQt(window->restore_form()->dir_label()->text()), target);

  // Cancel in the dialog restores nothing and keeps the selection.
  ClickRow(0);
  WhenShown<TForm2>([](TForm2* form) { QTest::mouseClick(form->cancel_button(), Qt::LeftButton); });
  Trigger("Restore1");
  EXPECT_EQ(user.Texts().size(), 1u);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0}));
}

TEST_F(LogViewTest, RestoreShowsItsBytesBesideThePanelsWhileItRuns) {
  Open(Fixture("three.all"));
  Trigger("SelectAll2");
  const std::string target = WithoutTrailingSlash(folder.MakeFolder("target"));
  WhenShown<TForm2>([target](TForm2* form) { AnswerRestoreForm(form, target); });
  // ByteProgress is hidden outside a restore. The hook records its text only while it is visible,
  // and records the first panel on every pass.
  auto* bytes = window->findChild<QLabel*>("ByteProgress");
  ASSERT_NE(bytes, nullptr);
  EXPECT_FALSE(bytes->isVisible());
  std::vector<std::string> shown, panel0;
  window->progress().after_pending_messages = [&] {
    if (bytes->isVisible()) shown.push_back(FromQt(bytes->text()));
    panel0.push_back(FromQt(window->status_panel(0)->text()));
  };
  Trigger("Restore1");
  window->progress().after_pending_messages = nullptr;

  // The first text must name the file being written under the target, and the last must show a
  // count with " of ". The first panel must have said "Working - Please Wait" at some point, and
  // the label must be hidden again afterwards.
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.front().find(target + "/home/ann/docs/report.txt"), std::string::npos) << shown.front();
  EXPECT_NE(shown.back().find(" of "), std::string::npos) << shown.back();
  EXPECT_NE(std::find(panel0.begin(), panel0.end(), "Working - Please Wait"), panel0.end());
  EXPECT_FALSE(bytes->isVisible());
}

TEST_F(LogViewTest, RestoreFormMakesANewFolder) {
  const std::string base = WithoutTrailingSlash(folder.MakeFolder("base"));
  TForm2* form = window->restore_form();
  QTest::mouseClick(form->elsewhere_button(), Qt::LeftButton);
  form->SetFolder(ToQt(base));
  // Three input-box answers are used in order. "fresh" is created under base and selected; the
  // cancelled box and "../escape" both give "Cannot create directory".
  user.texts = {std::string("fresh"), std::nullopt, std::string("../escape")};
  QTest::mouseClick(form->new_folder_button(), Qt::LeftButton);
  EXPECT_TRUE(FolderExists(base + "/fresh"));
  EXPECT_EQ(FromQt(form->dir_label()->text()), base + "/fresh");
  QTest::mouseClick(form->new_folder_button(), Qt::LeftButton);  // cancelled input box
  // The folder is set back to base, so "../escape" would land at folder/escape, which must not
  // exist.
  form->SetFolder(ToQt(base));
  QTest::mouseClick(form->new_folder_button(), Qt::LeftButton);  // not a plain name
  EXPECT_FALSE(FolderExists(folder / "escape"));
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"New directory created",
                                                    "Cannot create directory",
                                                    "Cannot create directory"}));
  EXPECT_EQ(user.questions.front(), "Create New Folder: Enter Folder Name");
}

TEST_F(LogViewTest, PreviewHandsOneFileToTheShellAndCloseRemovesIt) {
  Open(Fixture("three.all"));
  ClickRow(0);
  ClickRow(1, Qt::ControlModifier);
  // With two rows selected, Preview refuses with one message and opens nothing.
  Trigger("Preview2");
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"Select only one file"}));
  ClickRow(2);
  // The preview is written under its entry's file name with the entry's bytes and handed to the
  // shell once. The selection is then cleared and Preview withdrawn.
  Trigger("Preview1");  // the popup menu's "Preview"
  ASSERT_EQ(user.opened.size(), 1u);
  const std::string preview = user.opened.front();
  EXPECT_EQ(FileNamePart(preview), "alpha.ogg");
  EXPECT_EQ(ReadFile(preview), Files()[2].bytes);
  EXPECT_TRUE(SelectedRows().empty());
  EXPECT_FALSE(Enabled("Preview2"));
  // Close hides the window and removes both the preview file and its folder without reporting
  // anything.
  Trigger("Close1");
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(PathExists(preview));
  EXPECT_FALSE(PathExists(FolderPart(preview)));  // the private folder goes too
  EXPECT_EQ(user.Texts().size(), 1u);  // nothing to report
  // The window keeps its catalogue while hidden.
  EXPECT_EQ(Rows(), 3);
}

TEST_F(LogViewTest, APreviewFileThatCannotGoIsReportedAtEachClose) {
  Open(Fixture("three.all"));
  ClickRow(0);
  Trigger("Preview2");
  ASSERT_EQ(user.opened.size(), 1u);
  const std::string preview = user.opened.front();
  // Something the program cannot delete stands where the preview was: a folder with a file.
  DeleteFile(preview);
  CreateFolderPath(preview);
  WriteFile(preview + "/held.txt", "held");
  const std::string in_use =
      "Cannot delete temporary file " + preview + ". The file is still in use.";
  Trigger("Close1");
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{in_use}));
  // Close hides the window, so the window is shown again before each further Close.
  window->show();
  Trigger("Close1");  // tried again at the next close
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{in_use, in_use}));
  RemoveTree(preview);
  window->show();
  // Once the folder is removed, Close finds nothing left and adds no message.
  Trigger("Close1");
  EXPECT_EQ(user.Texts().size(), 2u);
}

TEST_F(LogViewTest, SelectionAndHighlightFollowTheirRowsThroughSorts) {
  Open(Fixture("three.all"));
  ClickRow(0);  // report.txt, entry 0
  QTableView* view = window->list_view();
  // After each order: report.txt's row, as the sort puts it.
  const std::vector<std::pair<int, int>> sorts = {{0, 1}, {3, 2}, {3, 0}, {7, 2}};
  for (const auto& [column, row] : sorts) {
    SCOPED_TRACE("column " + std::to_string(column));
    ClickHeader(column);
    ASSERT_EQ(Cell(row, 0), "report.txt");
    // Both the selection and the current row follow report.txt rather than staying on a row
    // number.
    EXPECT_EQ(SelectedRows(), std::vector<int>{row});
    EXPECT_EQ(view->currentIndex().row(), row);
  }
  EXPECT_EQ(Panel(0), " 3 Files: 1 selected item(s)");
}

TEST_F(LogViewTest, RestoreAndDeletionStartInTheGivenFolderNotTheWorkingFolder) {
  const std::string target = folder / "arc";
  // The start folder function points at folder/arc. The restore form opens there, and the deletion
  // window's folder is the same, compared without trailing slashes.
  window->SetStartFolder([&] { return ToQt(target); });
  Open(Fixture("three.all"));
  ClickRow(0);
  QString restore_started;
  WhenShown<TForm2>([&](TForm2* form) {
    restore_started = form->folder();
    QTest::mouseClick(form->cancel_button(), Qt::LeftButton);
  });
  Trigger("Restore1");
  EXPECT_EQ(FromQt(restore_started), WithoutTrailingSlash(target));
  Trigger("DeleteArchive1");
  EXPECT_EQ(WithoutTrailingSlash(window->deletion().folder()), WithoutTrailingSlash(target));
}

TEST_F(LogViewTest, SavesTheSelectionAsANewArchive) {
  Open(Fixture("three.all"));
  // After the name sort, row 2 is alpha.ogg (entry 2) and row 1 is report.txt (entry 0).
  ClickHeader(0);                    // Zebra, report, alpha
  ClickRow(2);                       // alpha.ogg, entry 2
  ClickRow(1, Qt::ControlModifier);  // report.txt, entry 0
  const std::string output = folder / "arc/part.all";
  user.files.push_back(output);
  Trigger("SaveSelectedAsNewArchive1");
  // The second file question is the save dialog, the first being the Open. Afterwards nothing is
  // selected and the command is withdrawn.
  ASSERT_EQ(user.file_questions.size(), 2u);
  EXPECT_EQ(user.file_questions[1].filter, "Tarn Vel Archive Files (*.all)|*.all");
  EXPECT_EQ(user.file_questions[1].mode, FileQuestion::Mode::kSave);
  EXPECT_EQ(user.file_questions[1].default_extension, ".all");
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"New archive created"}));
  EXPECT_TRUE(SelectedRows().empty());
  EXPECT_FALSE(Enabled("SaveSelectedAsNewArchive1"));
  EXPECT_FALSE(window->progress_bar()->isVisible());

  // The new archive holds the two entries in entry order, and previewing alpha.ogg there gives the
  // original bytes.
  Open(output);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"report.txt", "alpha.ogg"}));
  ClickRow(1);
  Trigger("Preview2");
  EXPECT_EQ(ReadFile(user.opened.back()), Files()[2].bytes);
}

TEST_F(LogViewTest, DeletesSelectedItemsFromTheArchive) {
  const std::string path = Fixture("three.all");
  Open(path);
  ClickRow(1);
  // Answering no to the confirmation leaves all three rows.
  user.answers = {false};
  Trigger("DeleteSelectedItemsFromArchive1");
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(user.questions,
            (std::vector<std::string>{"Delete selected Item(s) from Archive, are you sure?"}));

  user.answers = {true};
  // With yes, the archive is rewritten in place. The remaining entries are renumbered 0 and 1, the
  // title still names the same path, no save dialog is asked and no ".al$" file is left.
  window->findChild<QMenu*>("Tools1")->aboutToShow();
  Trigger("DeleteSelectedItemsFromArchive1");
  EXPECT_EQ(Column(0), (std::vector<std::string>{"report.txt", "alpha.ogg"}));
  EXPECT_EQ(Column(7), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(Panel(0), " 2 Files: 0 selected item(s)");
  EXPECT_EQ(FromQt(window->windowTitle()),
            "Tarn Vel! Backup v3.0 Free - Archive View - [" + path + "]");
  EXPECT_EQ(user.file_questions.size(), 1u);  // the rewrite asked for no file
  EXPECT_FALSE(PathExists(ChangeExtension(path, ".al$")));
  EXPECT_TRUE(Enabled("DeleteSelectedItemsFromArchive1"));
  EXPECT_EQ(ArchiveReader(path).lines().size(), 3u + 2 * 5);
}

TEST_F(LogViewTest, BuildsASelfExtractingExecutableFromTools) {
  const std::string stub = "#!stub of the extractor#";
  // The stub is placed as selfex.dat in the program folder. The executable is that stub followed
  // by the chosen archive's bytes, named by changing the archive's extension to ".exe".
  WriteFile(folder / "program/selfex.dat", stub);
  Open(Fixture("three.all"));
  const std::string other = Fixture("other.all");
  user.files.push_back(other);
  Trigger("CreateSelfExtractingArchive1");
  ASSERT_EQ(user.file_questions.size(), 2u);
  EXPECT_EQ(user.file_questions[1].filter, "ZovAvOze Files|*.all");
  const std::string exe = ChangeExtension(other, ".exe");
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{exe + " created."}));
  EXPECT_EQ(ReadFile(exe), stub + ReadFile(other));
  // The window still lists its own archive's three rows; the chosen archive is a separate file.
  EXPECT_EQ(Rows(), 3);  // the window's catalogue stays

  // A first-generation archive is refused with a message and no executable.
  user.files.push_back(Fixture("first.all", Generation::k1));
  Trigger("CreateSelfExtractingArchive1");
  EXPECT_EQ(user.Texts().back(),
            "Version 2 or higher archive (.all) file required to create self-extracting "
            "executable.");

  // Cancelling the open dialog makes nothing and says nothing.
  const size_t shown = user.messages.size();
  // A cancelled open dialog adds no message and no file, so the folder still holds the three
  // archives and the one executable.
  user.files.push_back(std::nullopt);
  Trigger("CreateSelfExtractingArchive1");
  EXPECT_EQ(user.messages.size(), shown);
  EXPECT_EQ(ListFolder(folder / "arc").size(), 4u);  // three.all, other.all, other.exe, first.all
}

}  // namespace
}  // namespace tarnvel::testing
