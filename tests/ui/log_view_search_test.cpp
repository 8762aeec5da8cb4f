// The Archive Maintenance window's three search dialogs, driven as a user drives them:
// Find (modeless), Find in Files and Search By Date (modal).

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "log_view_fixture.h"
#include "ui/find_by_date_form.h"
#include "ui/find_form.h"
#include "ui/find_in_files_form.h"

namespace tarnvel::testing {
namespace {

// Find is modeless and stays on top, so one dialog instance serves several searches in a row; each
// step below reuses it and checks the selection it leaves behind.
TEST_F(LogViewTest, FindSelectsRowsByNameAndStaysOpen) {
  Open(Fixture("three.all"));
  ClickRow(0);
  Trigger("Find1");
  TFindForm* find = window->find_form();
  ASSERT_TRUE(find->isVisible());
  EXPECT_FALSE(find->isModal());
  EXPECT_TRUE(find->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(SelectedRows().empty());  // opening clears the selection

  // Name matching ignores letter case: capital A hits Zebra.dat and alpha.ogg, while report.txt
  // holds no a at all.
  find->find_text()->setText("A");
  QTest::mouseClick(find->find_all_button(), Qt::LeftButton);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2}));  // Zebra.dat, alpha.ogg
  EXPECT_EQ(Panel(0), " 3 Files: 2 selected item(s)");
  EXPECT_TRUE(Enabled("Restore1"));

  find->find_text()->setText("r");
  // Find Next does not go on from the Find All selection {1, 2}: searching for r, it lands on row
  // 0, report.txt, first.
  QTest::mouseClick(find->find_next_button(), Qt::LeftButton);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0}));
  QTest::keyClick(find->find_text(), Qt::Key_Return);  // Enter is Find Next
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1}));
  // Zebra.dat also holds an r, so moving on to it raises no message; alpha.ogg holds none, so the
  // next step runs off the end.
  EXPECT_TRUE(user.messages.empty());
  QTest::mouseClick(find->find_next_button(), Qt::LeftButton);
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"End of Search"}));
  // The end of the list is reported, yet the dialog stays up for another search.
  EXPECT_TRUE(find->isVisible());

  find->find_text()->setText("nothing like it");
  QTest::mouseClick(find->find_all_button(), Qt::LeftButton);
  // A phrase matching no name adds a second message to the one already recorded, and only Escape
  // closes the dialog.
  EXPECT_EQ(user.Texts().size(), 2u);
  QTest::keyClick(find->find_text(), Qt::Key_Escape);
  EXPECT_FALSE(find->isVisible());
}

// One Find in Files run: the file-name filter, the phrase to look for inside the files, and the
// rows expected to be selected afterwards, counted in archive entry order.
struct ContentCase {
  const char* name;
  QString filter;
  QString phrase;
  std::vector<int> found;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

class LogViewFindInFilesTest : public LogViewTest,
                               public ::testing::WithParamInterface<ContentCase> {};

TEST_P(LogViewFindInFilesTest, FindInFilesSelectsTheFilesHoldingThePhrase) {
  const ContentCase search = GetParam();
  Open(Fixture("three.all"));
  ClickHeader(0);  // the view's order does not change which file each row searches
  ClickHeader(0);  // alpha.ogg, report.txt, Zebra.dat
  std::string found_label;
  bool cleared = false;
  // The dialog is modal, so its steps are registered before Trigger and run while it is up;
  // results land in locals that are checked once Trigger returns.
  WhenShown<TFinFiles>([&](TFinFiles* form) {
    // Opening must reset the phrase and the status line left by any earlier pass.
    cleared = form->search_text()->text().isEmpty() && form->status_label()->text().isEmpty();
    form->file_filter()->setText(search.filter);
    form->search_text()->setText(search.phrase);
    QTest::mouseClick(form->search_button(), Qt::LeftButton);
    found_label = FromQt(form->status_label()->text());
    EXPECT_TRUE(form->isVisible());  // a completed pass leaves the dialog open
    QTest::mouseClick(form->cancel_button(), Qt::LeftButton);
  });
  Trigger("Findinfiles1");
  EXPECT_TRUE(cleared);
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"Search Complete"}));
  EXPECT_EQ(found_label, "Found in " + std::to_string(search.found.size()) + " files.");
  // The pass reads the archive front to back: the rows end up in entry order.
  EXPECT_EQ(Column(7), (std::vector<std::string>{"0", "1", "2"}));
  // With the rows back in entry order, report.txt is row 0, Zebra.dat row 1 and alpha.ogg row 2,
  // the numbers the cases below use.
  EXPECT_EQ(SelectedRows(), search.found);
  EXPECT_EQ(Panel(0), " 3 Files: " + std::to_string(search.found.size()) + " selected item(s)");
  EXPECT_EQ(Enabled("Restore1"), !search.found.empty());
  EXPECT_FALSE(window->progress_bar()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Phrases, LogViewFindInFilesTest,
    ::testing::Values(ContentCase{"end_of_a_file", "", "tail phrase", {2}},
                      ContentCase{"letter_case_differs", "", "TAIL PHRASE", {}},
                      ContentCase{"in_every_file_named", "o", "a", {0, 2}},
                      ContentCase{"name_filter", "Zeb", "zzzz", {1}}),
    [](const auto& info) { return std::string(info.param.name); });

// With no phrase typed, Search starts no pass: no Search Complete message follows, and Escape
// closes the dialog.
TEST_F(LogViewTest, FindInFilesWithAnEmptyPhraseDoesNothing) {
  Open(Fixture("three.all"));
  WhenShown<TFinFiles>([](TFinFiles* form) {
    QTest::mouseClick(form->search_button(), Qt::LeftButton);
    QTest::keyClick(form, Qt::Key_Escape);
  });
  Trigger("FindinFiles2");  // the popup menu's entry
  EXPECT_TRUE(user.messages.empty());
  EXPECT_FALSE(window->find_in_files_form()->isVisible());
}

TEST_F(LogViewTest, CancelDuringAFindInFilesPassStopsAndCloses) {
  std::vector<ArchivedFile> files;
  // Six files hold the needle, so the pass is still running when the counter reads 2.
  for (int file = 0; file < 6; ++file) {
    files.push_back({"/data/file" + std::to_string(file) + ".txt", "needle in file\n"});
  }
  Open(WriteTestArchive(folder / "arc/many.all", files));
  bool clicked = false;
  // The hook runs while the pass lets pending messages through, so Cancel can be pressed in the
  // middle of it; clicked makes that happen only once.
  window->progress().after_pending_messages = [&] {
    TFinFiles* form = window->find_in_files_form();
    if (!clicked && form->counter_label()->text() == "2") {
      clicked = true;
      QTest::mouseClick(form->cancel_button(), Qt::LeftButton);
    }
  };
  WhenShown<TFinFiles>([](TFinFiles* form) {
    form->search_text()->setText("needle");
    QTest::mouseClick(form->search_button(), Qt::LeftButton);
  });
  Trigger("Findinfiles1");
  // The hook refers to this test's locals and is cleared before they go out of scope.
  window->progress().after_pending_messages = nullptr;
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(window->find_in_files_form()->isVisible());
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"Search Complete"}));
  // Cancel came after at least two files were counted and stopped the pass before all six; the
  // status line still reports what was found up to then.
  const size_t found = SelectedRows().size();
  EXPECT_GE(found, 2u);
  EXPECT_LT(found, 6u);
  EXPECT_EQ(FromQt(window->find_in_files_form()->status_label()->text()),
            "Found in " + std::to_string(found) + " files.");
}

// Picks the dialog's radio button by mode and fills From and To; To matters only for Between.
struct DateCase {
  const char* name;
  int mode;  // 0 Before, 1 After, 2 Between
  QDate from;
  QDate to;
  std::vector<int> selected;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class LogViewFindByDateTest : public LogViewTest,
                              public ::testing::WithParamInterface<DateCase> {};

// Rows: report.txt 14/03/2007, Zebra.dat 13/03/2007, alpha.ogg 22/11/2006. The pickers carry
// 17:35 as their time of day, so a row dated on the From day itself is "before" it.
TEST_P(LogViewFindByDateTest, SearchByDateSelectsByTheDialogsComparisons) {
  const DateCase search = GetParam();
  Open(Fixture("three.all"));
  std::string label;
  WhenShown<TFindbyDate>([&](TFindbyDate* form) {
    // Before a mode is picked, neither the To picker nor the mode caption shows; only Between
    // reveals To and the and label.
    EXPECT_FALSE(form->to_picker()->isVisible());
    EXPECT_FALSE(form->mode_label()->isVisible());
    QTest::mouseClick(form->mode_button(search.mode), Qt::LeftButton);
    label = FromQt(form->mode_label()->text());
    EXPECT_EQ(form->to_picker()->isVisible(), search.mode == 2);
    EXPECT_EQ(form->and_label()->isVisible(), search.mode == 2);
    // To is set first; every case has To on or after From, so setting From next moves neither
    // picker.
    form->PickToDate(search.to);
    form->PickFromDate(search.from);
    EXPECT_EQ(form->from_picker()->time(), QTime(17, 35, 4));
    QTest::mouseClick(form->search_button(), Qt::LeftButton);
  });
  Trigger("FindByDate1");
  const char* labels[] = {"All dates before", "All dates since", "All dates between"};
  EXPECT_EQ(label, labels[search.mode]);
  EXPECT_EQ(SelectedRows(), search.selected);
  EXPECT_EQ(Panel(0), " 3 Files: " + std::to_string(search.selected.size()) +
                          " selected item(s)");
  EXPECT_TRUE(user.messages.empty());
}

// Before 13 March at 17:35 takes Zebra.dat from that day and alpha.ogg; After takes only
// report.txt; Between drops alpha.ogg on the From day but keeps Zebra.dat on the To day; a one-day
// range on 14 March finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Modes, LogViewFindByDateTest,
    ::testing::Values(
        DateCase{"before_includes_the_day", 0, QDate(2007, 3, 13), QDate(2007, 3, 20), {1, 2}},
        DateCase{"after_leaves_out_the_day", 1, QDate(2007, 3, 13), QDate(2007, 3, 20), {0}},
        DateCase{"between_from_day_left_out", 2, QDate(2006, 11, 22), QDate(2007, 3, 13), {1}},
        DateCase{"between_same_day", 2, QDate(2007, 3, 14), QDate(2007, 3, 14), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// When one picker is set past the other, the other is pulled to the same date, so From never ends
// up after To.
TEST_F(LogViewTest, SearchByDatePickersNeverCross) {
  Open(Fixture("three.all"));
  WhenShown<TFindbyDate>([](TFindbyDate* form) {
    QTest::mouseClick(form->mode_button(2), Qt::LeftButton);
    form->PickFromDate(QDate(2010, 5, 1));
    form->PickToDate(QDate(2010, 6, 1));
    form->PickToDate(QDate(2010, 4, 1));  // To before From: From follows it back
    EXPECT_EQ(form->from_picker()->date(), QDate(2010, 4, 1));
    form->PickFromDate(QDate(2010, 7, 1));  // From past To: To goes along
    EXPECT_EQ(form->to_picker()->date(), QDate(2010, 7, 1));
    QTest::mouseClick(form->cancel_button(), Qt::LeftButton);
  });
  Trigger("FindByDate2");
  // Cancel applies nothing, so the selection stays empty.
  EXPECT_TRUE(SelectedRows().empty());
}

// The first file carries no date: After 1 January 2000 must select only the dated row and raise no
// message.
TEST_F(LogViewTest, SearchByDatePassesOverFilesDatedOutsideThePackedRange) {
  // Stored as -1, shown as an empty "Date/Time" cell.
  Open(WriteTestArchive(folder / "arc/undated.all",
                        {{"/home/ann/old.txt", "old", 32, -1},
                         {"/home/ann/new.txt", "new", 32, Packed(2007, 3, 14, 9, 30, 20)}},
                        Generation::k3));
  WhenShown<TFindbyDate>([](TFindbyDate* form) {
    QTest::mouseClick(form->mode_button(1), Qt::LeftButton);
    form->PickFromDate(QDate(2000, 1, 1));
    QTest::mouseClick(form->search_button(), Qt::LeftButton);
    // The dialog may already have closed after the search; it is cancelled only if still up, so
    // that Trigger can return.
    if (form->isVisible()) QTest::mouseClick(form->cancel_button(), Qt::LeftButton);
  });
  Trigger("FindByDate1");
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1}));
  EXPECT_TRUE(user.messages.empty());
}

// A k2 archive carries no dates, so the search reports one error, keeps the dialog open for
// another try and selects nothing.
TEST_F(LogViewTest, SearchByDateOnAnArchiveWithoutDatesStaysOpenWithTheError) {
  Open(Fixture("two.all", Generation::k2));
  bool still_open = false;
  WhenShown<TFindbyDate>([&](TFindbyDate* form) {
    QTest::mouseClick(form->mode_button(0), Qt::LeftButton);
    QTest::mouseClick(form->search_button(), Qt::LeftButton);
    still_open = form->isVisible();
    QTest::mouseClick(form->cancel_button(), Qt::LeftButton);
  });
  Trigger("FindByDate1");
  EXPECT_TRUE(still_open);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].kind, MessageKind::kError);
  EXPECT_TRUE(SelectedRows().empty());
}

}  // namespace
}  // namespace tarnvel::testing
