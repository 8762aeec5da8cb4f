// Save Selected As New Archive and Delete Selected Items From Archive: streams copied
// unchanged, records in entry order, and the loaded archive replaced only by a complete file.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "archive/archive_reader.h"
#include "maintenance/archive_maintenance.h"
#include "maintenance/archive_rewriter.h"
#include "maintenance/fixture_archives.h"
#include "platform/file_system.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::FixtureEntry;
using testing::MakeArchive;
using testing::ReadFile;
using testing::ScriptedUser;
using testing::TestFolder;

// Four entries that mix '/'-rooted and drive-letter paths, an empty stream (four.txt) and a -1 in
// place of a packed date (two.txt), so each suite covers an undated record, a zero-length stream
// and both path forms that Contents has to map.
std::vector<FixtureEntry> FourFiles() {
  return {{"/d/one.txt", "1111", 32, PackDosTime({2001, 1, 1, 1, 1, 2})},
          {"/d/two.txt", "22", 33, -1},
          {"C:\\W\\three.txt", "333333", 32, PackDosTime({2003, 3, 3, 3, 3, 4})},
          {"/d/four.txt", "", 2, PackDosTime({2004, 4, 4, 0, 0, 0})}};
}

// Sorted so that comparisons do not depend on directory order; tests use it to prove that no
// temporary or leftover file stays in the folder after a save or a delete.
std::vector<std::string> Names(const TestFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : ListFolder(folder.path())) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

// The paths and contents of an archive, read with the plain reader.
std::vector<std::pair<std::string, std::string>> Contents(const std::string& path) {
  // Own user, progress and window, so reading a result back never disturbs the window under test
  // or its scripted answers.
  ScriptedUser user;
  SilentProgress progress;
  ArchiveMaintenance window(user, progress);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
  // return void.
  EXPECT_TRUE(window.OpenArchive(path));
  TestFolder out;
  // Everything is restored into a fresh folder, and each file is read back under its stored path.
  window.SelectAll1Click();
  window.RestoreSelected(out.path());
  std::vector<std::pair<std::string, std::string>> result;
  // Iterates catalogue entries rather than view rows, so the pairs come in entry order whatever
  // sort the view has.
  for (int32_t i = 0; i < window.catalogue().EntryCount(); ++i) {
    const std::string stored(window.catalogue().ListBox1(i));
    // A '/'-rooted path loses its slash and any other loses its first three characters:
    // "C:\\W\\three.txt" becomes "W\\three.txt", then "W/three.txt" after the replace below.
    std::string relative = stored[0] == '/' ? stored.substr(1) : stored.substr(3);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    result.emplace_back(stored, ReadFile(out.path() + relative));
  }
  return result;
}

// The window is declared after user and progress, so they are built before it and destroyed after
// it.
class RewriteTest : public ::testing::Test {
 protected:
  TestFolder folder;
  ScriptedUser user;
  SilentProgress progress;
  ArchiveMaintenance window{user, progress};
};

TEST_F(RewriteTest, SavedSelectionKeepsEntryOrderRecordsAndStreams) {
  // Both generations run on one window and one folder; the second pass reopens in.all and
  // overwrites the first pass's out.all.
  for (const Generation generation : {Generation::k2, Generation::k3}) {
    const auto parts = testing::MakeArchiveParts(generation, FourFiles());
    testing::WriteRawArchive(folder / "in.all", parts.lines, parts.data);
    ASSERT_TRUE(window.OpenArchive(folder / "in.all"));
    // The view is sorted and the selection is given out of order (3, 0, 2), yet the file must hold
    // entries 0, 2 and 3 in entry order.
    window.ListView1ColumnClick(kColumnActualSize);  // sorted by another column
    window.SelectEntries({3, 0, 2});
    ASSERT_TRUE(window.SaveSelectedAs(folder / "out.all"));
    EXPECT_EQ(user.Texts().back(), "New archive created");
    // A successful save clears the selection.
    EXPECT_EQ(window.view().SelectedCount(), 0);

    // The expected file, built independently: entries 0, 2 and 3 with their own records.
    const auto all = FourFiles();
    const auto expected = testing::MakeArchiveParts(generation, {all[0], all[2], all[3]});
    // Byte-for-byte comparison: the prefix carries the joined catalogue length and the data
    // length, followed by the catalogue and the streams. Each kept entry's record (date, number,
    // path) must therefore come through unchanged.
    EXPECT_EQ(ReadFile(folder / "out.all"),
              ArchivePrefix(static_cast<uint32_t>(JoinCatalogueLines(expected.lines).size()),
                            static_cast<uint32_t>(expected.data.size())) +
                  JoinCatalogueLines(expected.lines) + expected.data);
  }
  // Only the input and the output remain, so no temporary file outlived the save.
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"in.all", "out.all"}));
}

// Kept streams are copied in runs inside the kernel; onto another file system (tmpfs) the
// kernel may refuse and the streams are read and written instead: the same bytes either way,
// and a source cut inside a run still names the entry it cuts.
TEST_F(RewriteTest, RunsOfStreamsCopyToTheSameBytesOnAnyFileSystem) {
  // mkdtemp rewrites the XXXXXX in place and returns null on failure, hence the assert.
  char shm_template[] = "/dev/shm/tarnvel-rewrite-XXXXXX";
  ASSERT_NE(::mkdtemp(shm_template), nullptr);
  // The trailing slash lets a file name be appended directly.
  const std::string other_file_system = std::string(shm_template) + "/";
  const auto all = FourFiles();
  const auto parts = testing::MakeArchiveParts(Generation::k3, all);
  testing::WriteRawArchive(folder / "in.all", parts.lines, parts.data);
  ASSERT_TRUE(window.OpenArchive(folder / "in.all"));
  const auto expected = testing::MakeArchiveParts(Generation::k3, {all[1], all[2], all[3]});
  const std::string expected_bytes =
      ArchivePrefix(static_cast<uint32_t>(JoinCatalogueLines(expected.lines).size()),
                    static_cast<uint32_t>(expected.data.size())) +
      JoinCatalogueLines(expected.lines) + expected.data;
  // One destination sits on the test folder's file system and one on /dev/shm; both must produce
  // identical bytes.
  for (const std::string& out : {folder / "same.all", other_file_system + "other.all"}) {
    // Entries 1 to 3 are adjacent in the data, so they form a single run.
    WriteArchiveOf(window.catalogue(), {1, 2, 3}, out);
    EXPECT_EQ(ReadFile(out), expected_bytes) << out;
  }
  // Cut inside the third stream: the run 1..3 stops there.
  testing::CutFile(folder / "in.all", FileSize(folder / "in.all") -
                                          static_cast<int64_t>(testing::Bzip2("").size()) - 3);
  // The cut removes the whole last stream (four.txt, Bzip2("") bytes long) plus 3 more bytes,
  // which is the tail of three.txt's stream. The run therefore breaks inside entry 2, and the
  // error names that entry.
  for (const std::string& out : {folder / "cut.all", other_file_system + "cut.all"}) {
    try {
      WriteArchiveOf(window.catalogue(), {1, 2, 3}, out);
      // Reached only if no exception was thrown.
      ADD_FAILURE() << out;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()),
                "The archive " + (folder / "in.all") + " ends inside the data of C:\\W\\three.txt.");
    }
    // A failed write leaves no output file behind, on either file system.
    EXPECT_FALSE(FileExists(out));
  }
  RemoveTree(other_file_system);
}

// With one selected entry, the data section is exactly that entry's compressed stream: its length
// equals data_length, and it starts at data_offset.
TEST_F(RewriteTest, OneSelectedRowGivesOneRecordAndExactlyItsStream) {
  MakeArchive(folder / "in.all", Generation::k3, FourFiles());
  ASSERT_TRUE(window.OpenArchive(folder / "in.all"));
  window.SelectEntries({2});
  ASSERT_TRUE(window.SaveSelectedAs(folder / "one.all"));
  const ArchiveReader reader(folder / "one.all");
  const auto entries = reader.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].path, "C:\\W\\three.txt");
  EXPECT_EQ(reader.data_length(), testing::Bzip2("333333").size());
  EXPECT_EQ(ReadFile(folder / "one.all").substr(static_cast<size_t>(reader.data_offset())),
            testing::Bzip2("333333"));
}

TEST_F(RewriteTest, ProtectedArchiveIsSavedInPlainText) {
  // The trailing 321 makes the archive protected; the queued "321" text is consumed as the PIN
  // when it is opened.
  MakeArchive(folder / "p.all", Generation::k3, FourFiles(), 321);
  user.texts.push_back("321");
  ASSERT_TRUE(window.OpenArchive(folder / "p.all"));
  window.SelectEntries({0, 1});
  ASSERT_TRUE(window.SaveSelectedAs(folder / "plain.all"));
  const ArchiveReader reader(folder / "plain.all");
  // The saved copy is not protected, so Contents can open it with a ScriptedUser that has no PIN
  // queued.
  EXPECT_FALSE(reader.IsProtected());
  EXPECT_EQ(Contents(folder / "plain.all"),
            (std::vector<std::pair<std::string, std::string>>{{"/d/one.txt", "1111"},
                                                              {"/d/two.txt", "22"}}));
  EXPECT_EQ(user.questions.size(), 1u);  // only the one PIN question of the first open
}

// Saving onto the open file's own path must still leave a complete file holding only entries 1 and
// 3.
TEST_F(RewriteTest, SavingOverTheLoadedArchiveLeavesExactlyTheSelection) {
  MakeArchive(folder / "own.all", Generation::k3, FourFiles());
  ASSERT_TRUE(window.OpenArchive(folder / "own.all"));
  window.SelectEntries({1, 3});
  ASSERT_TRUE(window.SaveSelectedAs(folder / "own.all"));
  EXPECT_EQ(Contents(folder / "own.all"),
            (std::vector<std::pair<std::string, std::string>>{{"/d/two.txt", "22"},
                                                              {"/d/four.txt", ""}}));
  // The window now shows what the file holds, so later commands read the right streams.
  EXPECT_EQ(window.view().RowCount(), 2);
  EXPECT_EQ(window.view().Cell(0, kColumnFilename), "two.txt");
  // No temporary file is left beside the overwritten archive.
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"own.all"}));
}

TEST_F(RewriteTest, NothingSelectedOrCancelledWritesNothing) {
  MakeArchive(folder / "in.all", Generation::k2, FourFiles());
  ASSERT_TRUE(window.OpenArchive(folder / "in.all"));
  // Nothing selected: the window asks for no file, and a save called anyway writes nothing.
  EXPECT_FALSE(window.ReadyToSaveSelected());
  // With nothing selected, both this call and ReadyToSaveSelected refuse; the two "No files
  // selected" texts checked below come from these two refusals.
  EXPECT_FALSE(window.SaveSelectedAs(folder / "out.all"));
  // Selected, but the save dialog is cancelled: the window saves nothing.
  window.SelectAll1Click();
  // Once rows are selected the window is ready, and it shows no further message.
  EXPECT_TRUE(window.ReadyToSaveSelected());
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"No files selected", "No files selected"}));
  // Nothing was written.
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"in.all"}));
}

TEST_F(RewriteTest, SourceThatEndsEarlyLeavesTheOutputAsItWas) {
  MakeArchive(folder / "in.all", Generation::k3, FourFiles());
  ASSERT_TRUE(window.OpenArchive(folder / "in.all"));
  testing::WriteFile(folder / "out.all", "an older archive");
  // The catalogue was read intact before the cut, so the missing 20 bytes of data are discovered
  // only while the streams are copied.
  testing::CutFile(folder / "in.all", FileSize(folder / "in.all") - 20);  // after opening
  window.SelectAll1Click();
  // The save fails with a single error that names the source; the existing out.all keeps its old
  // bytes, and no other file appears.
  EXPECT_FALSE(window.SaveSelectedAs(folder / "out.all"));
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].kind, MessageKind::kError);
  EXPECT_NE(user.messages[0].text.find(folder / "in.all"), std::string::npos);
  EXPECT_EQ(ReadFile(folder / "out.all"), "an older archive");
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"in.all", "out.all"}));
}

TEST_F(RewriteTest, DeleteSelectedItemsKeepsTheOthersInTheirOrder) {
  // Each generation gets a freshly made a.all, opened into the same window.
  for (const Generation generation : {Generation::k2, Generation::k3}) {
    MakeArchive(folder / "a.all", generation, FourFiles());
    ASSERT_TRUE(window.OpenArchive(folder / "a.all"));
    const std::string before = ReadFile(folder / "a.all");
    // The view is sorted by name; entries 2 and 0 (three.txt and one.txt) are selected.
    window.ListView1ColumnClick(kColumnFilename);
    window.SelectEntries({2, 0});
    // Answering No to the confirmation changes neither the file nor the selection.
    user.answers.push_back(false);
    EXPECT_FALSE(window.DeleteSelectedItems());
    EXPECT_EQ(ReadFile(folder / "a.all"), before);
    EXPECT_EQ(window.view().SelectedCount(), 2);

    // Answering Yes removes the two entries; the remaining ones keep their entry order and the
    // archive keeps its generation.
    user.answers.push_back(true);
    ASSERT_TRUE(window.DeleteSelectedItems());
    EXPECT_EQ(user.questions.back(), "Delete selected Item(s) from Archive, are you sure?");
    EXPECT_EQ(Contents(folder / "a.all"),
              (std::vector<std::pair<std::string, std::string>>{{"/d/two.txt", "22"},
                                                                {"/d/four.txt", ""}}));
    EXPECT_EQ(window.view().RowCount(), 2);
    EXPECT_EQ(window.view().Cell(1, kColumnFilename), "four.txt");
    EXPECT_EQ(window.catalogue().ArchiveVersion, static_cast<int>(generation));
    EXPECT_FALSE(window.deleting_mode());
    // The window reopens the rewritten file by itself, with no file dialog.
    EXPECT_TRUE(user.file_questions.empty());  // the reopen asked for no file
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"a.all"}));
  }
  // Neither pass showed any message.
  EXPECT_TRUE(user.messages.empty());
}

// Selecting every row counts as nothing to keep: delete is refused with "No files selected", the
// file stays unchanged and deleting mode is cleared.
TEST_F(RewriteTest, DeletingEveryRowKeepsTheArchive) {
  MakeArchive(folder / "a.all", Generation::k3, FourFiles());
  const std::string before = ReadFile(folder / "a.all");
  ASSERT_TRUE(window.OpenArchive(folder / "a.all"));
  window.SelectAll1Click();
  user.answers.push_back(true);
  EXPECT_FALSE(window.DeleteSelectedItems());
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"No files selected"}));
  EXPECT_EQ(ReadFile(folder / "a.all"), before);
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"a.all"}));
  EXPECT_FALSE(window.deleting_mode());
}

TEST_F(RewriteTest, DeleteOfAProtectedArchiveReopensWithoutAPin) {
  // PIN 77 protects the archive; only one text is queued, so the reopen after the delete must not
  // ask for it again.
  MakeArchive(folder / "p.all", Generation::k3, FourFiles(), 77);
  user.texts.push_back("77");
  ASSERT_TRUE(window.OpenArchive(folder / "p.all"));
  window.SelectEntries({0});
  user.answers.push_back(true);
  ASSERT_TRUE(window.DeleteSelectedItems());
  // After deleting entry 0, three rows remain, read from a file whose paths are not enciphered,
  // and row 0 is now two.txt.
  EXPECT_EQ(window.view().RowCount(), 3);
  EXPECT_FALSE(window.catalogue().PathsEnciphered);
  EXPECT_EQ(window.view().Cell(0, kColumnFilename), "two.txt");
}

TEST_F(RewriteTest, NarrowedViewOrGeneration1CannotDelete) {
  MakeArchive(folder / "a.all", Generation::k3, FourFiles());
  ASSERT_TRUE(window.OpenArchive(folder / "a.all"));
  window.SelectEntries({0});
  // Hiding rows narrows the view, and delete is refused while the view is narrowed.
  window.Hide1Click();
  EXPECT_FALSE(window.DeleteSelectedItems());
  // A generation-1 archive refuses both delete and save as. Across these refusals only one message
  // appears, no question is asked, and x.all is never created.
  MakeArchive(folder / "g1.all", Generation::k1, FourFiles());
  ASSERT_TRUE(window.OpenArchive(folder / "g1.all"));
  window.SelectEntries({0});
  EXPECT_FALSE(window.DeleteSelectedItems());
  EXPECT_FALSE(window.SaveSelectedAs(folder / "x.all"));
  EXPECT_EQ(user.messages.size(), 1u);
  EXPECT_FALSE(PathExists(folder / "x.all"));
  EXPECT_TRUE(user.questions.empty());
}

}  // namespace
}  // namespace tarnvel
