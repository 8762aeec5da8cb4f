// The deletion mode of the Archive Maintenance window: the panel, its archive list, deleting a
// marked archive, opening one read-only, and the menus hidden and given back.

#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "log_view_fixture.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "ui/deletion_panel.h"

namespace tarnvel::testing {
namespace {

// Returns each row's text from top to bottom, converted from Qt, so a whole list can be compared
// with one vector.
std::vector<std::string> Listed(QListWidget* list) {
  std::vector<std::string> names;
  for (int row = 0; row < list->count(); ++row) names.push_back(FromQt(list->item(row)->text()));
  return names;
}

// Hiding a menu leaves its QMenu object in place. What changes is whether its menuAction shows in
// the menu bar, and that is what this reads.
bool MenuShown(TLogView* window, const char* name) {
  return window->findChild<QMenu*>(name)->menuAction()->isVisible();
}

// The folder holds an archive with a leftover .aio beside it, a second archive and a plain text
// file. The second archive is opened with a row selected, so the test can see deletion mode clear
// a loaded view.
TEST_F(LogViewTest, DeletionModeDeletesAMarkedArchiveAndOpensOthersReadOnly) {
  const std::string doomed = Fixture("a-doomed.all");
  WriteFile(ChangeExtension(doomed, ".aio"), "leftover");
  const std::string kept = Fixture("b-kept.all");
  WriteFile(folder / "arc/notes.txt", "not an archive");
  Open(kept);
  ClickRow(0);

  // Entering the mode hides Tools and View and withdraws Open and the context menu. It also
  // empties the view and both status panels, even though an archive was loaded.
  Trigger("DeleteArchive1");
  DeletionPanel* panel = window->deletion_panel();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->width(), 177);
  EXPECT_TRUE(window->action("DeleteArchive1")->isChecked());
  EXPECT_FALSE(MenuShown(window.get(), "Tools1"));
  EXPECT_FALSE(MenuShown(window.get(), "View1"));
  EXPECT_FALSE(Enabled("OpenLog1"));
  EXPECT_EQ(window->list_view()->contextMenuPolicy(), Qt::NoContextMenu);
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(Panel(0), "");
  EXPECT_EQ(Panel(1), "");
  EXPECT_EQ(FromQt(panel->delete_button()->text()), "Delete Marked\nArchive(s)");
  // The sum equals the right-hand side only when the check box's own text is empty.
  EXPECT_EQ(FromQt(panel->shred_box()->text()) + "Secure File Shred", "Secure File Shred");

  // The folder is passed without its trailing slash, and processing events lets the list fill
  // before it is read.
  panel->OpenFolder(ToQt(WithoutTrailingSlash(folder / "arc")));
  QApplication::processEvents();
  QListWidget* list = panel->archive_list();
  // Only the two .all files are listed; notes.txt and the .aio file are left out.
  ASSERT_EQ(Listed(list), (std::vector<std::string>{"a-doomed.all", "b-kept.all"}));

  // Nothing marked: nothing deleted.
  QTest::mouseClick(panel->delete_button(), Qt::LeftButton);
  // With no row checked, the click only reports this. No question is asked, because the questions
  // vector holds a single entry after the next click.
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"No Archives selected for deletion!"}));

  list->item(0)->setCheckState(Qt::Checked);
  // One scripted yes answers the only question asked. A second question comes only when the shred
  // box is ticked, and it is not ticked here.
  user.answers = {true};
  QTest::mouseClick(panel->delete_button(), Qt::LeftButton);
  EXPECT_EQ(user.questions,
            (std::vector<std::string>{"Delete selected archives, are you sure?"}));
  EXPECT_EQ(user.Texts().back(), " All selected archives have been deleted. ");
  // Deleting the marked archive also removes its .aio companion, while the unmarked archive and
  // the text file stay.
  EXPECT_FALSE(PathExists(doomed));
  EXPECT_FALSE(PathExists(ChangeExtension(doomed, ".aio")));
  EXPECT_TRUE(PathExists(kept));
  EXPECT_TRUE(PathExists(folder / "arc/notes.txt"));
  // The list is read again after the deletion; the surviving row comes back unchecked and the
  // progress bar is hidden again.
  EXPECT_EQ(Listed(list), (std::vector<std::string>{"b-kept.all"}));
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
  EXPECT_FALSE(window->progress_bar()->isVisible());

  // A double click opens an archive read-only: rows cannot be selected, commands withdrawn.
  const QPoint line = list->visualItemRect(list->item(0)).center();
  // A single click first selects the row at its centre, and the double click then opens
  // b-kept.all.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, line);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, line);
  QApplication::processEvents();
  // The three fixture files show, but in read-only mode a row click selects nothing and the count
  // stays at zero.
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(Panel(0), " 3 Files: 0 selected item(s)");
  ClickRow(1);
  EXPECT_TRUE(SelectedRows().empty());
  EXPECT_EQ(Panel(0), " 3 Files: 0 selected item(s)");
  for (const char* name : {"Restore1", "Preview2", "SaveSelectedAsNewArchive1", "Find1",
                           "Findinfiles1", "FindByDate1", "DeleteSelectedItemsFromArchive1"}) {
    EXPECT_FALSE(Enabled(name)) << name;
  }

  // "Close" on the panel gives everything back and empties the view.
  QTest::mouseClick(panel->close_button(), Qt::LeftButton);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(window->action("DeleteArchive1")->isChecked());
  EXPECT_TRUE(MenuShown(window.get(), "Tools1"));
  EXPECT_TRUE(MenuShown(window.get(), "View1"));
  EXPECT_TRUE(Enabled("OpenLog1"));
  EXPECT_EQ(window->list_view()->contextMenuPolicy(), Qt::CustomContextMenu);
  // Leaving the mode drops the archive that was opened read-only, so the view is empty.
  EXPECT_EQ(Rows(), 0);

  // An archive opened again is fully usable.
  Open(kept);
  // Opened normally again, a row click selects and Restore comes back, so the read-only state does
  // not outlast the mode.
  ClickRow(0);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0}));
  EXPECT_TRUE(Enabled("Restore1"));
}

// Two answers are scripted: yes to the delete question and no to the secure-shred question, so the
// archive survives. Triggering the checkable menu item a second time leaves the mode and shows
// Tools again.
TEST_F(LogViewTest, AnsweringNoDeletesNothingAndTheMenuItemLeavesTheMode) {
  const std::string archive = Fixture("only.all");
  Trigger("DeleteArchive1");
  DeletionPanel* panel = window->deletion_panel();
  panel->OpenFolder(ToQt(WithoutTrailingSlash(folder / "arc")));
  QApplication::processEvents();
  panel->archive_list()->item(0)->setCheckState(Qt::Checked);
  panel->shred_box()->setChecked(true);
  user.answers = {true, false};  // sure, but not the slow secure shred
  QTest::mouseClick(panel->delete_button(), Qt::LeftButton);
  ASSERT_EQ(user.questions.size(), 2u);
  EXPECT_EQ(user.questions[1],
            "You have opted for secure file shredding.\r\nThis may take some time, are you sure?");
  EXPECT_TRUE(PathExists(archive));
  Trigger("DeleteArchive1");
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(MenuShown(window.get(), "Tools1"));
  EXPECT_FALSE(window->action("DeleteArchive1")->isChecked());
}

}  // namespace
}  // namespace tarnvel::testing
