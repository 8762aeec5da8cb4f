// The catalogue view model: sorting by every column in both directions, the selection and
// its statistics, narrowing and rebuilding.

#include <gtest/gtest.h>

#include <cstdlib>

#include "maintenance/archive_maintenance.h"
#include "maintenance/cell_text.h"
#include "maintenance/fixture_archives.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::FixtureEntry;
using testing::MakeArchive;
using testing::ScriptedUser;
using testing::TestFolder;

// A linear congruential generator with unsigned arithmetic wrapping modulo 2^32. Each byte is the
// low byte of bits 16 and up of the state. For seed 1: 1*1103515245+12345 = 1103527590, >>16 gives
// 16838 = 0x41C6, and the byte is 0xC6 = 198. The output repeats for a given seed and compresses
// poorly.
std::string Noise(size_t length, unsigned seed) {
  std::string bytes(length, '\0');
  for (auto& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<char>(seed >> 16);
  }
  return bytes;
}

// Four entries whose every column differs, and one pair of names equal but for case.
std::vector<FixtureEntry> SortFixture() {
  // Each entry has a name, content, attribute and modification time; -1 leaves the date empty. The
  // entry ids are the positions 0 to 3.
  return {
      {"/x/beta.txt", std::string(100, 'a'), 32, PackDosTime({2010, 6, 1, 12, 0, 0})},
      {"/y/Alpha.txt", Noise(2000, 1), 1, PackDosTime({2020, 1, 2, 3, 4, 6})},
      {"/a/gamma", "", 3, -1},
      {"/b/ALPHA.txt", Noise(300, 2), 2, PackDosTime({2015, 2, 28, 0, 0, 0})},
  };
}

// Rows gives the entry ids in display order.
std::vector<int32_t> Order(const CatalogueView& view) { return view.Rows(); }

class CatalogueViewTest : public ::testing::Test {
 protected:
  // An ASSERT inside this void helper returns only from the helper, not from the calling test.
  void Open(Generation generation, const std::vector<FixtureEntry>& entries) {
    ASSERT_TRUE(window.OpenArchive(MakeArchive(folder / "v.all", generation, entries)));
  }
  TestFolder folder;
  ScriptedUser user;
  SilentProgress progress;
  // Declared after user and progress, so both are constructed before the window that takes them.
  ArchiveMaintenance window{user, progress};
};

// Each case gives the order after a first click and after a second click on one column. For
// kColumnId, the natural direction is largest id first, {3, 2, 1, 0}, and the second click inverts
// it to {0, 1, 2, 3}.
TEST_F(CatalogueViewTest, HeaderClicksFollowTheNaturalThenTheInvertedDirection) {
  Open(Generation::k3, SortFixture());
  const struct {
    int column;
    std::vector<int32_t> first_click;
    std::vector<int32_t> second_click;
  } cases[] = {
      // Column 0 is the sort column after creation, so its first click inverts: Z to A. The two
      // alpha names are equal and keep their order.
      {kColumnFilename, {2, 0, 1, 3}, {1, 3, 0, 2}},
      {kColumnAttribute, {2, 0, 3, 1}, {1, 3, 0, 2}},
      // Newest first; the empty date goes last in both directions.
      {kColumnDateTime, {1, 3, 0, 2}, {0, 3, 1, 2}},
      {kColumnActualSize, {1, 3, 0, 2}, {2, 0, 3, 1}},
      // Noise does not shrink; a hundred "a" and the empty file do.
      {kColumnCompressedSize, {1, 3, 0, 2}, {2, 0, 3, 1}},
      {kColumnOriginalFolder, {2, 3, 0, 1}, {1, 0, 3, 2}},
      {kColumnId, {3, 2, 1, 0}, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    // ShowAll1Click restores record order 0..3 but keeps the sort column and direction.
    window.ShowAll1Click();  // record order again; the sort settings stay
    // A click on the current sort column would invert it; clicking Id first makes the next click
    // on the tested column start in its natural direction.
    if (window.view().SortColumn() == c.column) window.ListView1ColumnClick(kColumnId);
    window.ShowAll1Click();
    if (c.column != kColumnFilename) {
      window.ListView1ColumnClick(c.column);
    } else {
      // Back to the state after creation: column 0, not inverted.
      window.view().SetSort(kColumnFilename, false);
      window.ListView1ColumnClick(kColumnFilename);
    }
    EXPECT_EQ(Order(window.view()), c.first_click) << "column " << c.column;
    window.ListView1ColumnClick(c.column);
    EXPECT_EQ(Order(window.view()), c.second_click) << "column " << c.column;
    // Only the file name column starts inverted after its first click, so after two clicks it is
    // back to natural while every other column is inverted.
    EXPECT_TRUE(window.view().SortInverted() == (c.column == kColumnFilename ? false : true));
  }
}

// Every column and direction: neighbouring rows are in order by the cells as shown.
TEST_F(CatalogueViewTest, EverySortOrdersTheCellsAsShown) {
  std::vector<FixtureEntry> entries = SortFixture();
  // Thirty more entries vary each column. i=1 gives "/n/f14.TXT", since 7919 % 31 = 14, and
  // attribute 32; each i divisible by 3 gets attribute 1. Sizes run below 500 bytes and dates
  // spread over 2000 to 2008, with the minute equal to i.
  for (int i = 0; i < 30; ++i) {
    entries.push_back({"/n/f" + std::to_string(i * 7919 % 31) + (i % 2 ? ".TXT" : ".txt"),
                       Noise(static_cast<size_t>(i * 37 % 500), static_cast<unsigned>(i)),
                       (i % 3) ? 32 : 1, PackDosTime({2000 + i % 9, 1 + i % 12, 1 + i % 28, i % 24, i, 0})});
  }
  Open(Generation::k3, entries);
  // strtod reads the leading number of a cell such as "12.5" and stops at the first other
  // character; an empty cell gives 0.
  auto number = [](const std::string& text) { return std::strtod(text.c_str(), nullptr); };
  // Folds only a-z to upper case, the folding the view's name comparison uses.
  auto folded = [](std::string text) {
    for (char& ch : text) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    }
    return text;
  };
  for (int column = 0; column < kViewColumnCount; ++column) {
    for (const bool inverted : {false, true}) {
      CatalogueView& view = window.view();
      view.SetSort(column, inverted);
      view.Resort();
      for (int32_t row = 1; row < view.RowCount(); ++row) {
        const std::string a = view.Cell(row - 1, column);
        const std::string b = view.Cell(row, column);
        // Compare must agree with the current direction: it never puts a row after the row that
        // follows it.
        EXPECT_LE(view.Compare(view.EntryAt(row - 1), view.EntryAt(row)), 0);
        if (column == kColumnFilename || column == kColumnAttribute ||
            column == kColumnOriginalFolder) {
          // Text columns ascend when not inverted; the numeric and date columns below descend.
          EXPECT_TRUE(inverted ? folded(a) >= folded(b) : folded(a) <= folded(b))
              << column << ": " << a << " / " << b;
        } else if (column == kColumnDateTime) {
          const int64_t ka = DateTimeKey(window.catalogue().Record(view.EntryAt(row - 1)).modified);
          const int64_t kb = DateTimeKey(window.catalogue().Record(view.EntryAt(row)).modified);
          // A negative key is an empty date, which may follow any row in either direction.
          if (kb < 0) continue;  // an empty date may follow anything
          // A real date following an empty one would mean the empty dates are not all at the end.
          ASSERT_GE(ka, 0) << "an empty date stands before a real one";
          EXPECT_TRUE(inverted ? ka <= kb : ka >= kb) << a << " / " << b;
        } else {
          EXPECT_TRUE(inverted ? number(a) <= number(b) : number(a) >= number(b))
              << column << ": " << a << " / " << b;
        }
      }
    }
  }
}

TEST_F(CatalogueViewTest, NamesDifferingOnlyInCaseCompareEqualAndAPrefixGoesFirst) {
  // With folding, "Report.doc" and "rEPORT.DOC" compare equal, so they keep record order 0, 1
  // after "report.do".
  Open(Generation::k3, {{"/a/Report.doc", "1"}, {"/b/rEPORT.DOC", "2"}, {"/c/report.do", "3"}});
  CatalogueView& view = window.view();
  view.SetSort(kColumnFilename, false);
  EXPECT_EQ(view.Compare(0, 1), 0);
  EXPECT_LT(view.Compare(2, 0), 0);  // "report.do" is a prefix of "Report.doc"
  view.Resort();
  EXPECT_EQ(Order(view), (std::vector<int32_t>{2, 0, 1}));
  // Only a-z fold: "_" (0x5F) lies between "Z" and "a", so it sorts after every letter.
  Open(Generation::k3, {{"/a/_x", "1"}, {"/a/zz", "2"}, {"/a/ZA", "3"}});
  window.view().SetSort(kColumnFilename, false);
  window.view().Resort();
  EXPECT_EQ(Order(window.view()), (std::vector<int32_t>{2, 1, 0}));
}

TEST_F(CatalogueViewTest, EmptyNumberAndDateCellsSortLastWithoutError) {
  // In generation 1 the date, compressed-size and compression cells are empty for every entry, so
  // sorting on them keeps record order.
  Open(Generation::k1, {{"/a/one", "1"}, {"/a/three", "333"}, {"/a/two", "22"}});
  CatalogueView& view = window.view();
  for (const int column : {kColumnDateTime, kColumnCompressedSize, kColumnCompression}) {
    for (const bool inverted : {false, true}) {
      view.SetSort(column, inverted);
      view.Resort();
      EXPECT_EQ(Order(view), (std::vector<int32_t>{0, 1, 2}));  // all equal: order kept
    }
  }
  // Actual size descends in the natural direction: 333 bytes (1), 22 (2), 1 (0).
  view.SetSort(kColumnActualSize, false);
  view.Resort();
  EXPECT_EQ(Order(view), (std::vector<int32_t>{1, 2, 0}));
}

TEST_F(CatalogueViewTest, SelectionStatisticsWriteTheCountsAndTheSize) {
  // Sizes are 1.5 MiB, 10 bytes and 0.5 MiB; rows 0 and 2 total 2 MiB, shown as "2.00MB", and
  // adding the 10-byte entry still rounds to 2.00MB.
  Open(Generation::k3, {{"/a/big", std::string(1048576 + 524288, '\0')},
                        {"/a/small", std::string(10, 'x')},
                        {"/a/half", std::string(524288, 'y')}});
  window.SelectRows({0, 2}, true);
  EXPECT_EQ(window.status_panel(0), " 3 Files: 2 selected item(s)");
  EXPECT_EQ(window.status_panel(2), " 2.00MB Selected");
  EXPECT_EQ(window.view().SelectedEntries(), (std::vector<int32_t>{0, 2}));
  // Toggling {0, 2} leaves only entry 1 selected, yet panel 2 keeps the earlier size.
  window.oggleSelected1Click();  // panel 0 changes, panel 2 stays
  EXPECT_EQ(window.status_panel(0), " 3 Files: 1 selected item(s)");
  EXPECT_EQ(window.status_panel(2), " 2.00MB Selected");
  // ListView1Click recomputes panel 2 from the current selection.
  window.ListView1Click();
  EXPECT_EQ(window.status_panel(2), " 0.00MB Selected");
  window.SelectAll1Click();
  EXPECT_EQ(window.status_panel(0), " 3 Files: 3 selected item(s)");
  EXPECT_EQ(window.status_panel(2), " 2.00MB Selected");
  window.SelectNone1Click();
  EXPECT_EQ(window.status_panel(0), " 3 Files: 0 selected item(s)");
  EXPECT_EQ(window.status_panel(2), " 0.00MB Selected");
  // A new open keeps the selection-size panel.
  window.SelectAll1Click();
  // Reopening clears the selection, but panel 2 still shows the size from before.
  ASSERT_TRUE(window.OpenArchive(folder / "v.all"));
  EXPECT_EQ(window.status_panel(2), " 2.00MB Selected");
  EXPECT_EQ(window.view().SelectedCount(), 0);
}

TEST_F(CatalogueViewTest, ShowSelectedOnlyNarrowsAndShowAllRebuilds) {
  std::vector<FixtureEntry> ten;
  for (int i = 0; i < 10; ++i) ten.push_back({"/f/" + std::to_string(i), std::to_string(i)});
  Open(Generation::k3, ten);
  // After the Id click the rows run 9 down to 0, and Hide1Click keeps the selected rows in that
  // order: 7, 5, 2.
  window.ListView1ColumnClick(kColumnId);  // largest Id first
  window.SelectEntries({7, 2, 5});
  window.Hide1Click();
  EXPECT_EQ(Order(window.view()), (std::vector<int32_t>{7, 5, 2}));
  EXPECT_EQ(window.view().SelectedCount(), 3);
  EXPECT_EQ(window.status_panel(0), " 3 Files: 3 selected item(s)");
  EXPECT_FALSE(window.view().full_view());
  // ShowAll1 is enabled only while the view is narrowed.
  EXPECT_TRUE(window.Commands().ShowAll1);
  EXPECT_EQ(window.catalogue().EntryCount(), 10);  // the catalogue itself stays
  window.ShowAll1Click();
  EXPECT_EQ(Order(window.view()), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(window.view().SelectedCount(), 0);
  EXPECT_EQ(window.status_panel(0), " 10 Files: 0 selected item(s)");
  EXPECT_TRUE(window.view().full_view());
  EXPECT_FALSE(window.Commands().ShowAll1);
  // The sort column survives ShowAll1Click, but the rows return in record order.
  EXPECT_EQ(window.view().SortColumn(), kColumnId);  // kept, not applied

  window.SelectNone1Click();
  window.Hide1Click();  // nothing selected: every row goes
  EXPECT_EQ(window.view().RowCount(), 0);
  EXPECT_EQ(window.status_panel(0), " 0 Files: 0 selected item(s)");
  window.ShowAll1Click();
  EXPECT_EQ(window.view().RowCount(), 10);
}

TEST_F(CatalogueViewTest, SelectEntriesReportsIdsWithoutARow) {
  Open(Generation::k2, {{"/a", "a"}, {"/b", "b"}, {"/c", "c"}});
  window.SelectEntries({1});
  window.Hide1Click();
  // The returned ids could not be selected: 0 is hidden, and 9 and -1 name no entry. Entry 1 still
  // has a row and stays selected.
  EXPECT_EQ(window.SelectEntries({0, 1, 9, -1}), (std::vector<int32_t>{0, 9, -1}));
  EXPECT_EQ(window.view().SelectedEntries(), (std::vector<int32_t>{1}));
}

}  // namespace
}  // namespace tarnvel

namespace tarnvel {
namespace {

// While opening a smaller archive, each ProcessPendingMessages call checks that every row id is
// below the new entry count. Passing means the rows are replaced before messages are allowed to
// run. The counters check that a sort click and a Hide each announce the rows exactly once, and
// that Select All announces the selection once.
TEST(ViewNotifications, RowAndSelectionChangesAreAnnouncedBeforeMessagesRun) {
  TestFolder folder;
  ScriptedUser user;
  // Records, at each "let pending messages run", whether every row still names an entry.
  class CheckingProgress : public Progress {
   public:
    ArchiveMaintenance* window = nullptr;
    int inconsistent = 0;
    void ProcessPendingMessages() override {
      if (window == nullptr) return;
      for (const int32_t entry : window->view().Rows()) {
        // An id at or beyond EntryCount is a row still left from the previous, larger catalogue.
        if (entry >= window->catalogue().EntryCount()) ++inconsistent;
      }
    }
  } progress;
  ArchiveMaintenance window(user, progress);
  // Set only after the window exists; the null check ignores calls made during construction.
  progress.window = &window;
  int rows_changed = 0;
  int selection_changed = 0;
  window.OnRowsChanged = [&] { ++rows_changed; };
  window.OnSelectionChanged = [&] { ++selection_changed; };
  MakeArchive(folder / "big.all", Generation::k3,
              {{"/a", "1"}, {"/b", "2"}, {"/c", "3"}, {"/d", "4"}});
  MakeArchive(folder / "small.all", Generation::k3, {{"/x", "1"}});
  ASSERT_TRUE(window.OpenArchive(folder / "big.all"));
  EXPECT_GT(rows_changed, 0);
  rows_changed = 0;
  window.ListView1ColumnClick(kColumnId);
  EXPECT_EQ(rows_changed, 1);
  window.SelectAll1Click();
  EXPECT_EQ(selection_changed, 1);
  window.Hide1Click();
  EXPECT_EQ(rows_changed, 2);
  // Going from four entries to one: any row 1 to 3 still shown when messages run would be counted
  // as inconsistent.
  ASSERT_TRUE(window.OpenArchive(folder / "small.all"));
  EXPECT_EQ(progress.inconsistent, 0);
}

}  // namespace
}  // namespace tarnvel
