/*
 * Checks the search commands of the archive maintenance window. ContentMatcher is fed content
 * piece by piece and must report a text wherever the pieces are cut. FindForm selects rows by file
 * name, and FindInFiles searches each candidate row's stored stream, with a name filter,
 * cancellation through Progress, damaged streams and a question for files over half a gigabyte.
 * FindByDate and ParseRowDate compare row days with date pickers. OpenedArchive writes a test
 * archive into a temporary folder, opens it and clears the opening's messages, so that each test
 * sees only what the search itself reports.
 */
#include <gtest/gtest.h>

#include <random>

#include "maintenance/archive_maintenance.h"
#include "maintenance/content_matcher.h"
#include "maintenance/find_by_date.h"
#include "maintenance/find_in_files.h"
#include "maintenance/find_in_rows.h"
#include "support/archive_builder.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::ArchivedFile;
using testing::ScriptedUser;
using testing::TestFolder;
using testing::WriteTestArchive;

// ---- the content match ----

bool FoundInPieces(const std::string& text, const std::vector<std::string>& pieces) {
  // found() is read only after every piece has been fed, so a match split across Feed calls must
  // survive between calls.
  ContentMatcher matcher(text);
  for (const auto& piece : pieces) matcher.Feed(piece.data(), piece.size());
  return matcher.found();
}

TEST(ContentMatcher, FindsATextWhereverTheContentIsCut) {
  const std::string content = "....xxneedle in a haystack";
  // Every pair cut ≤ second is tried, with empty first, middle or last pieces included: 27 × 28 /
  // 2 = 378 splits of the 26-byte content.
  for (size_t cut = 0; cut <= content.size(); ++cut) {
    for (size_t second = cut; second <= content.size(); ++second) {
      EXPECT_TRUE(FoundInPieces("needle", {content.substr(0, cut),
                                           content.substr(cut, second - cut),
                                           content.substr(second)}))
          << cut << " " << second;
    }
  }
  // Byte by byte.
  std::vector<std::string> bytes;
  // One piece per byte, so the needle is split at each of its own positions.
  for (const char c : content) bytes.emplace_back(1, c);
  EXPECT_TRUE(FoundInPieces("needle", bytes));
}

// name labels the case in failure output and in the generated test name; found is the expected
// result.
struct MatchCase {
  const char* name;
  std::string text;
  std::string content;
  bool found;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class ContentMatchCases : public ::testing::TestWithParam<MatchCase> {};

// Each case is split into two pieces at every position and must give the same answer as its found
// field, so the result never depends on where the split falls.
TEST_P(ContentMatchCases, AgreeWithAPlainScanOfTheWholeContent) {
  const auto& c = GetParam();
  for (size_t cut = 0; cut <= c.content.size(); ++cut) {
    EXPECT_EQ(FoundInPieces(c.text, {c.content.substr(0, cut), c.content.substr(cut)}), c.found)
        << "cut at " << cut;
  }
}

// caseDiffers shows that the match is case-sensitive. binary passes explicit lengths because a
// std::string built from a char pointer stops at the first NUL. overlappingPrefix requires "aab"
// to be found even though "aa" starts over and over in the content. The lambda names each instance
// after the case.
INSTANTIATE_TEST_SUITE_P(
    Texts, ContentMatchCases,
    ::testing::Values(MatchCase{"atTheVeryEnd", "end.", "to the very end.", true},
                      MatchCase{"onlyAFirstPartAtTheEnd", "end.!", "to the very end.", false},
                      MatchCase{"caseDiffers", "Very", "to the very end.", false},
                      MatchCase{"binary", std::string("\0\xFF\0", 3),
                                std::string("ab\0\0\xFF\0cd", 8), true},
                      MatchCase{"longerThanTheContent", "the very end..", "the very end.", false},
                      MatchCase{"overlappingPrefix", "aab", "aaaaaaab", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- an opened archive ----

std::string Noise(size_t size, unsigned seed) {
  // A fixed seed gives the same bytes on every run. Only 'a' to 'z' are produced, so the noise can
  // never contain "the phrase", which holds a space.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (auto& c : bytes) c = static_cast<char>('a' + random() % 26);
  return bytes;
}

// Members are initialized in declaration order, so folder, user and progress exist before the
// constructor body writes and opens the archive.
class OpenedArchive {
 public:
  OpenedArchive(const std::vector<ArchivedFile>& files, Generation generation = Generation::k3)
      : window(user, progress) {
    const std::string path = WriteTestArchive(folder / "t.all", files, generation);
    EXPECT_TRUE(window.OpenArchive(path));
    user.messages.clear();
  }
  // Sorted so that comparisons do not depend on the order in which selected entries come back.
  std::vector<int32_t> Selected() {
    auto entries = window.view().SelectedEntries();
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  TestFolder folder;
  ScriptedUser user;
  SilentProgress progress;
  ArchiveMaintenance window;
};

// ---- find by name ----

TEST(FindInRows, FindAllSelectsEveryMatchingNameInAnyCaseAndFindNextStepsThroughThem) {
  // "rePort" matches Report.TXT and old-REPORT.doc regardless of case; notes.txt sits under a
  // report folder but is not matched.
  OpenedArchive archive({{"/d/Report.TXT", "1"},
                         {"/d/report/notes.txt", "2"},
                         {"/d/image.png", "3"},
                         {"/d/old-REPORT.doc", "4"}});
  FindForm find;
  find.Open(archive.window.view());
  EXPECT_TRUE(find.FindAllBtnClick("rePort", archive.user));
  EXPECT_EQ(archive.Selected(), (std::vector<int32_t>{0, 3}));  // the folder does not count

  // The selection is cleared and the form reopened, so Find Next starts from the first row.
  archive.window.view().SelectNone();
  find.Open(archive.window.view());
  // Find Next selects one match at a time: row 0, then row 3, then it fails with "End of Search",
  // and the call after that begins again at row 0.
  EXPECT_TRUE(find.FindBtnClick("report", archive.user));
  EXPECT_EQ(archive.Selected(), (std::vector<int32_t>{0}));
  EXPECT_EQ(find.found_row(), 0);
  EXPECT_TRUE(find.FindBtnClick("report", archive.user));
  EXPECT_EQ(archive.Selected(), (std::vector<int32_t>{3}));
  EXPECT_EQ(find.found_row(), 3);
  EXPECT_TRUE(archive.user.messages.empty());
  EXPECT_FALSE(find.FindBtnClick("report", archive.user));
  EXPECT_EQ(archive.user.Texts(), (std::vector<std::string>{"End of Search"}));
  // The next Find Next starts over.
  EXPECT_TRUE(find.FindBtnClick("report", archive.user));
  EXPECT_EQ(find.found_row(), 0);
  // Find All with no match returns false and ends with the same "End of Search" text.
  EXPECT_FALSE(find.FindAllBtnClick("nothing like it", archive.user));
  EXPECT_EQ(archive.user.Texts().back(), "End of Search");
}

// ---- find in files ----

constexpr int32_t kPiece = 1 << 18;  // the search reads this much at a time

// The phrase replaces 10 bytes starting at kPiece − 4, so its first 4 bytes ("the ") end one piece
// and its last 6 begin the next. Only b.txt (entry 1) and d.bin (entry 3) hold the phrase exactly:
// c.txt ends with only its start, e.txt has it in capitals, and f.txt is empty.
std::vector<ArchivedFile> SearchFiles() {
  std::string straddling = Noise(kPiece + 5000, 1);
  straddling.replace(kPiece - 4, 10, "the phrase");
  return {
      {"/s/a.txt", "alpha beta gamma"},
      {"/s/b.txt", Noise(3000, 2) + "the phrase"},  // at the very end
      {"/s/c.txt", Noise(3000, 3) + "the phr"},     // only its first part at the end
      {"/s/d.bin", straddling},                     // across two pieces
      {"/s/e.txt", "THE PHRASE in capitals"},
      {"/s/f.txt", ""},
  };
}

// A complete search selects the matching entries, reports "Search Complete" once, leaves only the
// count label filled, and updates the status panel to 2 of 6.
TEST(FindInFiles, SelectsExactlyTheFilesHoldingThePhrase) {
  OpenedArchive archive(SearchFiles());
  FindInFiles search(archive.window, archive.user, archive.progress);
  search.Open();
  const auto result = search.SearchBtnClick("the phrase", "");
  EXPECT_TRUE(result.completed);
  EXPECT_FALSE(result.cancelled);
  EXPECT_EQ(result.found_entries, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(archive.Selected(), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(archive.user.Texts(), (std::vector<std::string>{"Search Complete"}));
  EXPECT_EQ(search.Label4(), "Found in 2 files.");
  EXPECT_EQ(search.Label3(), "");
  EXPECT_EQ(search.Label5(), "");
  EXPECT_FALSE(search.searching());
  EXPECT_EQ(archive.window.status_panel(0), " 6 Files: 2 selected item(s)");
}

TEST(FindInFiles, SearchesEachRowsOwnFileAfterSortingAndShowSelectedOnly) {
  OpenedArchive archive(SearchFiles());
  // Sorting by name puts f.txt (entry 5) in row 0, yet the results still come back as entry
  // numbers 1 and 3.
  archive.window.ListView1ColumnClick(kColumnFilename);  // Z to A
  ASSERT_EQ(archive.window.view().EntryAt(0), 5);
  FindInFiles search(archive.window, archive.user, archive.progress);
  EXPECT_EQ(search.SearchBtnClick("the phrase", "").found_entries, (std::vector<int32_t>{1, 3}));

  // Keep rows 0, 1 and 2 only.
  archive.window.SelectNone1Click();
  // Entries 0 to 2 are selected and hidden is applied, leaving only those 3 rows. Later searches
  // cover only these rows, so the phrase is found in entry 1 alone, and the searches leave the row
  // count unchanged.
  archive.window.SelectEntries({2, 1, 0});
  archive.window.Hide1Click();
  ASSERT_EQ(archive.window.view().RowCount(), 3);
  archive.window.ListView1ColumnClick(kColumnActualSize);
  EXPECT_EQ(search.SearchBtnClick("the phrase", "").found_entries, (std::vector<int32_t>{1}));
  EXPECT_EQ(search.SearchBtnClick("alpha", "").found_entries, (std::vector<int32_t>{0}));
  EXPECT_EQ(archive.window.view().RowCount(), 3);
}

TEST(FindInFiles, TheNameFilterNarrowsTheCandidates) {
  OpenedArchive archive(SearchFiles());
  FindInFiles search(archive.window, archive.user, archive.progress);
  // The filter is matched against the name regardless of case: "D.B" keeps only d.bin, and ".txt"
  // keeps the .txt files, of which only b.txt holds the phrase.
  EXPECT_EQ(search.SearchBtnClick("the phrase", "D.B").found_entries, (std::vector<int32_t>{3}));
  EXPECT_EQ(search.SearchBtnClick("the phrase", ".txt").found_entries, (std::vector<int32_t>{1}));
  EXPECT_EQ(search.SearchBtnClick("the phrase", "no such name").found_entries,
            (std::vector<int32_t>{}));
  EXPECT_EQ(search.Label4(), "Found in 0 files.");
}

TEST(FindInFiles, AnEmptyPhraseDoesNothing) {
  OpenedArchive archive(SearchFiles());
  archive.window.SelectEntries({2});
  FindInFiles search(archive.window, archive.user, archive.progress);
  // An empty phrase searches nothing, shows nothing and keeps the existing selection.
  EXPECT_FALSE(search.SearchBtnClick("", "").searched);
  EXPECT_TRUE(archive.user.messages.empty());
  EXPECT_EQ(archive.Selected(), (std::vector<int32_t>{2}));
}

// Presses Cancel when the pass reports its first row done.
class CancelAfterFirstRow : public Progress {
 public:
  FindInFiles* search = nullptr;
  // Presses Close as soon as the first row is reported done, so only entry 0 has been searched.
  void SetPosition(int64_t position) override {
    if (search != nullptr && position == 1) search->CloseBtnClick();
  }
};

// Cancelling still ends with "Search Complete" and a count covering the rows searched so far.
TEST(FindInFiles, CancelStopsAfterTheCurrentFileAndStillReports) {
  TestFolder folder;
  const std::string path = WriteTestArchive(
      folder / "c.all", {{"/c/1.txt", "word"}, {"/c/2.txt", "word"}, {"/c/3.txt", "word"}});
  ScriptedUser user;
  CancelAfterFirstRow progress;
  ArchiveMaintenance window(user, progress);
  ASSERT_TRUE(window.OpenArchive(path));
  FindInFiles search(window, user, progress);
  progress.search = &search;
  const auto result = search.SearchBtnClick("word", "");
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.found_entries, (std::vector<int32_t>{0}));
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"Search Complete"}));
  EXPECT_EQ(search.Label4(), "Found in 1 files.");
}

TEST(FindInFiles, ADamagedEntryIsReportedAndTheOthersAreSearched) {
  TestFolder folder;
  const std::string path = WriteTestArchive(
      folder / "d.all", {{"/d/1.txt", Noise(4000, 4) + "word"}, {"/d/2.txt", "word"}});
  std::string bytes = testing::ReadFile(path);
  const ArchiveReader reader(path);
  const auto first = reader.Entries()[0];
  // XOR with 0x41 changes one byte in the middle of entry 0's compressed stream. The catalogue is
  // untouched, so the archive still opens.
  bytes[static_cast<size_t>(first.stream_offset + first.compressed_size / 2)] ^= 0x41;
  testing::WriteFile(path, bytes);
  ScriptedUser user;
  SilentProgress progress;
  ArchiveMaintenance window(user, progress);
  ASSERT_TRUE(window.OpenArchive(path));
  user.messages.clear();
  FindInFiles search(window, user, progress);
  EXPECT_EQ(search.SearchBtnClick("word", "").found_entries, (std::vector<int32_t>{1}));
  ASSERT_EQ(user.messages.size(), 2u);
  // rfind at position 0 tests whether the text starts with the damage report; the reason after
  // that prefix is not checked.
  EXPECT_EQ(user.messages[0].text.rfind("Cannot search /d/1.txt: its compressed data is damaged", 0),
            0u)
      << user.messages[0].text;
  EXPECT_EQ(user.messages[1].text, "Search Complete");
}

// Two real half-gigabyte entries: exactly 0.5 GB (searched without a question) and one byte
// more (searched only after Yes). Both end with the phrase.
class LargeFileSearch : public ::testing::Test {
 protected:
  // The large archive is written once for the whole suite from precompressed streams: exact.bin is
  // kLargeSearchFile − 4 zero bytes plus "word", and over.bin is one zero byte longer.
  static void SetUpTestSuite() {
    folder_ = new TestFolder;
    archive_ = testing::WritePreparedArchive(
        *folder_ / "large.all",
        {{"/l/exact.bin", kLargeSearchFile, testing::CompressedZerosThen(kLargeSearchFile - 4, "word")},
         {"/l/over.bin", kLargeSearchFile + 1,
          testing::CompressedZerosThen(kLargeSearchFile - 3, "word")},
         {"/l/small.txt", 4, testing::CompressedBytes("word")}});
  }
  static void TearDownTestSuite() { delete folder_; }
  static TestFolder* folder_;
  static std::string archive_;
};
TestFolder* LargeFileSearch::folder_ = nullptr;
std::string LargeFileSearch::archive_;

TEST_F(LargeFileSearch, TheHalfGigabyteQuestionDecidesOnlyForLargerFiles) {
  // Each answer gets a fresh window and user. Only over.bin raises the question, so it is asked
  // exactly once; answering No skips entry 1 only.
  for (const bool answer : {false, true}) {
    ScriptedUser user;
    SilentProgress progress;
    ArchiveMaintenance window(user, progress);
    ASSERT_TRUE(window.OpenArchive(archive_));
    user.answers = {answer};
    FindInFiles search(window, user, progress);
    const auto result = search.SearchBtnClick("word", "");
    EXPECT_EQ(user.questions,
              (std::vector<std::string>{"This file is larger than 0.5 GB, it may take some time "
                                        "to process. Do you want to process it?"}));
    const std::vector<int32_t> expected =
        answer ? std::vector<int32_t>{0, 1, 2} : std::vector<int32_t>{0, 2};
    EXPECT_EQ(result.found_entries, expected) << "answer " << answer;
  }
}

// ---- search by date ----

int32_t Packed(int year, int month, int day, int hour, int minute, int second) {
  return PackDosTime({year, month, day, hour, minute, second});
}

std::vector<ArchivedFile> DatedFiles() {
  // The four dates lie around 10 May 2020: two seconds before it begins, its first second, two
  // seconds before it ends, and two seconds after the 11th begins.
  return {{"/t/before.txt", "", 32, Packed(2020, 5, 9, 23, 59, 58)},
          {"/t/early.txt", "", 32, Packed(2020, 5, 10, 0, 0, 0)},
          {"/t/late.txt", "", 32, Packed(2020, 5, 10, 23, 59, 58)},
          {"/t/after.txt", "", 32, Packed(2020, 5, 11, 0, 0, 2)}};
}

struct DateCase {
  const char* name;
  DateSearchMode mode;
  CivilTime from, to;  // days only; the pickers keep their time of day
  std::vector<int32_t> selected;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class SearchByDate : public ::testing::TestWithParam<DateCase> {};

// All four entries are selected first, yet the result holds only the matches (none for
// noModeSelectsNothing), so the search replaces any earlier selection.
TEST_P(SearchByDate, ComparesRowDaysWithThePickersFullValues) {
  const auto& c = GetParam();
  OpenedArchive archive(DatedFiles());
  FindByDate dialog;
  dialog.Open();
  dialog.RG1Click(c.mode);
  dialog.FromDateChange(c.from.year, c.from.month, c.from.day);
  dialog.ToDAteChange(c.to.year, c.to.month, c.to.day);
  archive.window.SelectEntries({0, 1, 2, 3});
  EXPECT_TRUE(dialog.SearchBtnClick(archive.window, archive.user));
  EXPECT_EQ(archive.Selected(), c.selected);
  EXPECT_TRUE(archive.user.messages.empty());
  EXPECT_EQ(archive.window.status_panel(0),
            " 4 Files: " + std::to_string(c.selected.size()) + " selected item(s)");
}

// With pickers that keep a time of day such as 17:35:04, a row on the 10th counts as 10 May 00:00.
// That is before 10 May 17:35 but not after it, and it lies between 9 May 17:35 and 10 May 17:35,
// whereas a row on the 9th (00:00) does not.
INSTANTIATE_TEST_SUITE_P(
    Modes, SearchByDate,
    ::testing::Values(
        DateCase{"beforeTakesTheDayItself", DateSearchMode::kBefore, {2020, 5, 10}, {2020, 5, 10},
                 {0, 1, 2}},
        DateCase{"afterLeavesTheDayItselfOut", DateSearchMode::kAfter, {2020, 5, 10},
                 {2020, 5, 10}, {3}},
        DateCase{"betweenOneDaySelectsNothing", DateSearchMode::kBetween, {2020, 5, 10},
                 {2020, 5, 10}, {}},
        DateCase{"betweenTakesTheToDayNotTheFromDay", DateSearchMode::kBetween, {2020, 5, 9},
                 {2020, 5, 10}, {1, 2}},
        DateCase{"noModeSelectsNothing", DateSearchMode::kNone, {2000, 1, 1}, {2030, 1, 1}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh dialog has no mode and shows no To picker; To and its label appear only for between.
TEST(SearchByDateDialog, PickersKeepTheirTimeOfDayAndFromNeverPassesTo) {
  FindByDate dialog;
  dialog.Open();
  EXPECT_FALSE(dialog.to_date_shown());
  EXPECT_FALSE(dialog.label1_shown());
  EXPECT_EQ(dialog.mode(), DateSearchMode::kNone);
  dialog.RG1Click(DateSearchMode::kAfter);
  EXPECT_EQ(dialog.Label1(), "All dates since");
  EXPECT_FALSE(dialog.to_date_shown());
  dialog.RG1Click(DateSearchMode::kBetween);
  EXPECT_EQ(dialog.Label1(), "All dates between");
  EXPECT_TRUE(dialog.to_date_shown());
  EXPECT_TRUE(dialog.label2_shown());

  dialog.FromDateChange(2021, 3, 1);
  // To (8 Feb 2007) is now earlier: it takes From's value, time of day included.
  EXPECT_EQ(DateTimeOrder(dialog.ToDAte()), DateTimeOrder(CivilTime{2021, 3, 1, 17, 35, 4}));
  // Moving To forward keeps its time of day.
  dialog.ToDAteChange(2021, 4, 2);
  EXPECT_EQ(DateTimeOrder(dialog.ToDAte()), DateTimeOrder(CivilTime{2021, 4, 2, 17, 35, 4}));
  // Setting To earlier than From pulls From back to that day, keeping From's own time of day.
  dialog.ToDAteChange(2020, 1, 5);
  EXPECT_EQ(DateTimeOrder(dialog.FromDate()), DateTimeOrder(CivilTime{2020, 1, 5, 17, 35, 4}));
}

TEST(SearchByDateDialog, ARowWithoutADateStopsWithAConversionError) {
  // The generation-2 rows here have an empty date cell. The first one stops the search, shows a
  // conversion error quoting the empty text, and leaves nothing selected.
  OpenedArchive archive({{"C:\\g2\\a.txt", "a"}, {"C:\\g2\\b.txt", "b"}}, Generation::k2);
  FindByDate dialog;
  dialog.RG1Click(DateSearchMode::kBefore);
  EXPECT_FALSE(dialog.SearchBtnClick(archive.window, archive.user));
  EXPECT_EQ(archive.user.Texts(), (std::vector<std::string>{"'' is not a valid date"}));
  EXPECT_EQ(archive.Selected(), (std::vector<int32_t>{}));
}

TEST(SearchByDateDialog, RowsDatedOutsideThePackedRangeArePassedOver) {
  // Files dated before 1980 or after 2107 are stored as -1 and shown with an empty cell.
  OpenedArchive archive({{"/t/early.txt", "", 32, Packed(2020, 5, 9, 0, 0, 0)},
                         {"/t/undated.txt", "", 32, -1},
                         {"/t/late.txt", "", 32, Packed(2020, 5, 11, 0, 0, 0)},
                         {"/t/also-undated.txt", "", 32, -1}});
  // Rows with a -1 date are skipped without any message, while the dated rows before 2030 are
  // selected.
  FindByDate dialog;
  dialog.Open();
  dialog.RG1Click(DateSearchMode::kBefore);
  dialog.FromDateChange(2030, 1, 1);
  EXPECT_TRUE(dialog.SearchBtnClick(archive.window, archive.user));
  EXPECT_EQ(archive.Selected(), (std::vector<int32_t>{0, 2}));
  EXPECT_TRUE(archive.user.messages.empty());
}

TEST(ParseRowDate, ReadsDayMonthYearAndRefusesWhatIsNoDate) {
  // Dates are read as day/month/year. 29 February is accepted in 2024 but refused in 2023, as are
  // 31 April, an incomplete date, letters and dashes as separators.
  const auto date = ParseRowDate("29/02/2024");
  ASSERT_TRUE(date);
  EXPECT_EQ(DateTimeOrder(*date), DateTimeOrder(CivilTime{2024, 2, 29, 0, 0, 0}));
  for (const char* bad : {"", "29/02/2023", "31/04/2020", "1/2/", "aa/bb/cccc", "01-02-2020"}) {
    EXPECT_FALSE(ParseRowDate(bad)) << bad;
  }
}

}  // namespace
}  // namespace tarnvel
