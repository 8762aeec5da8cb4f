/*
 * Checks the find, find-in-files, find-by-date, shred and sfx commands of tarnvel-cli end to end.
 * Each test writes an archive or plain files into a TestFolder, runs the command through RunCli
 * and compares the exit status, stdout and stderr word for word. As the cases expect, status 0 is
 * success, 1 is a refused or failed operation and 2 is bad usage. The find commands print the ids
 * of matching entries, which are their positions in the list handed to WriteTestArchive.
 */
#include <gtest/gtest.h>

#include "maintenance/self_extractor.h"
#include "platform/dos_time.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/archive_builder.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::ArchivedFile;
using testing::ReadFile;
using testing::RunCli;
using testing::TestFolder;
using testing::WriteTestArchive;

// Packs a DOS timestamp at minute and second zero. The hour defaults to noon, so a file's date
// lies well inside its day unless a test asks for another hour.
int32_t Day(int year, int month, int day, int hour = 12) {
  return PackDosTime({year, month, day, hour, 0, 0});
}

// Three entries whose ids are 0, 1 and 2 in this order. photo.jpg sits at midnight of 2 June, the
// edge date of the find-by-date cases, so those cases show which side of that boundary each mode
// puts it on.
std::vector<ArchivedFile> Files() {
  return {{"/w/Notes.TXT", "meeting at noon", 32, Day(2021, 6, 1)},
          {"/w/photo.jpg", "\xFF\xD8 binary", 32, Day(2021, 6, 2, 0)},
          {"/w/old-notes.txt", "nothing here", 32, Day(2021, 6, 3)}};
}

TEST(FindCommands, PrintTheIdsTheDialogsSelect) {
  TestFolder folder;
  const std::string archive = WriteTestArchive(folder / "w.all", Files());

  // Matching ignores case: "notes" finds Notes.TXT (id 0) and old-notes.txt (id 2) but not
  // photo.jpg.
  auto find = RunCli({"find", archive, "notes"});
  EXPECT_EQ(find.status, 0) << find.err;
  EXPECT_EQ(find.out, "0\n2\n");
  auto none = RunCli({"find", archive, "absent"});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "End of Search\n");

  auto content = RunCli({"find-in-files", archive, "noon"});
  EXPECT_EQ(content.status, 0) << content.err;
  EXPECT_EQ(content.out, "0\n");
  EXPECT_EQ(content.err, "Search Complete\nFound in 1 files.\n");
  // Only old-notes.txt holds "here", but the filter keeps only names matching "photo", so nothing
  // is found and the count reads 0.
  auto filtered = RunCli({"find-in-files", archive, "here", "--filter", "photo"});
  EXPECT_EQ(filtered.out, "");
  EXPECT_EQ(filtered.err, "Search Complete\nFound in 0 files.\n");
  EXPECT_EQ(RunCli({"find-in-files", archive, ""}).status, 2);

  struct DateCase {
    std::vector<std::string> mode;
    std::string ids;
  };
  // Dates are day/month/year. With photo.jpg at 00:00 on 2 June, --before 02/06/2021 lists ids 0
  // and 1 while --after lists only 2. The range 01/06 to 02/06 yields just id 1, and a range from
  // 2 June to 2 June matches nothing.
  for (const auto& c : std::vector<DateCase>{{{"--before", "02/06/2021"}, "0\n1\n"},
                                             {{"--after", "02/06/2021"}, "2\n"},
                                             {{"--between", "01/06/2021", "02/06/2021"}, "1\n"},
                                             {{"--between", "02/06/2021", "02/06/2021"}, ""}}) {
    std::vector<std::string> args{"find-by-date", archive};
    args.insert(args.end(), c.mode.begin(), c.mode.end());
    auto dated = RunCli(args);
    EXPECT_EQ(dated.status, 0) << dated.err;
    EXPECT_EQ(dated.out, c.ids) << c.mode[0];
  }
  // An ISO-style date and a missing mode are both usage errors.
  EXPECT_EQ(RunCli({"find-by-date", archive, "--before", "2021-06-02"}).status, 2);
  EXPECT_EQ(RunCli({"find-by-date", archive}).status, 2);
}

TEST(FindCommands, AProtectedArchiveOpensWithItsPinOnly) {
  TestFolder folder;
  const std::string archive =
      WriteTestArchive(folder / "p.all", Files(), Generation::k3, 1234);
  auto opened = RunCli({"find-in-files", archive, "noon", "--pin", "1234"});
  EXPECT_EQ(opened.status, 0) << opened.err;
  EXPECT_EQ(opened.out, "0\n");
  // Only the stored pin opens this generation-3 archive; without --pin even a name search fails
  // with status 1.
  auto refused = RunCli({"find", archive, "notes"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "Incorrect Password\n");
}

TEST(FindCommands, ADateSearchOfAVersionTwoArchiveFailsWithTheConversionError) {
  TestFolder folder;
  const std::string archive =
      WriteTestArchive(folder / "two.all", {{"C:\\a.txt", "a"}}, Generation::k2);
  // The date itself is well formed, yet the run fails with status 1 rather than 2, and the
  // expected message quotes an empty date text.
  auto result = RunCli({"find-by-date", archive, "--after", "01/01/2000"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "'' is not a valid date\n");
}

TEST(FindCommands, ADateSearchPassesOverFilesDatedOutsideThePackedRange) {
  TestFolder folder;
  const std::string archive = WriteTestArchive(
      folder / "dated.all",
      {{"/t/undated.txt", "", 32, -1}, {"/t/dated.txt", "", 32, Day(2020, 5, 9)}},
      Generation::k3);
  auto result = RunCli({"find-by-date", archive, "--after", "01/01/2000"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "1\n");
  EXPECT_EQ(result.err, "");
}

TEST(ShredCommand, AsksAndDeletesOnlyWithYes) {
  TestFolder folder;
  const std::string archive = folder.Write("a.all", "archive");
  folder.Write("a.SSZ", "companion");
  folder.Write("a.dio", "not a companion");

  // Without a terminal to answer, the confirmation defaults to No: status 1, and the archive is
  // kept.
  auto declined = RunCli({"shred", archive});
  EXPECT_EQ(declined.status, 1);
  EXPECT_EQ(declined.err, "Delete selected archives, are you sure? (no terminal: No)\n");
  EXPECT_EQ(ReadFile(archive), "archive");

  // --yes skips the question. a.SSZ, which shares the archive's stem, is removed with the archive,
  // while a.dio is left in place.
  auto deleted = RunCli({"shred", "--secure", "--yes", archive});
  EXPECT_EQ(deleted.status, 0) << deleted.err;
  EXPECT_EQ(deleted.err, " All selected archives have been deleted. \n");
  EXPECT_FALSE(PathExists(archive));
  EXPECT_FALSE(PathExists(folder / "a.SSZ"));
  EXPECT_EQ(ReadFile(folder / "a.dio"), "not a companion");
  // Shred with no archive named is a usage error.
  EXPECT_EQ(RunCli({"shred"}).status, 2);
}

TEST(SfxCommand, BuildsTheExecutableFromTheStubBesideTheProgramWhateverTheProgramFolder) {
  TestFolder folder, empty_program;
  const std::string archive = WriteTestArchive(folder / "s.all", Files());
  auto made = RunCli({"sfx", archive});
  EXPECT_EQ(made.status, 0) << made.err;
  // The executable takes the archive's folder and stem with an .exe extension, and its path is
  // printed on stdout.
  EXPECT_EQ(made.out, folder / "s.exe\n");
  EXPECT_EQ(made.err, folder / "s.exe created.\n");
  const std::string stub = FolderPart(testing::CliPath()) + kExtractorStubName;
  // The executable is the extractor stub's bytes followed at once by the archive's bytes.
  EXPECT_EQ(ReadFile(folder / "s.exe"), ReadFile(stub) + ReadFile(archive));

  // A program folder of one's own holds settings, not the program's files: the stub is still
  // the one beside the program.
  ASSERT_TRUE(DeleteFile(folder / "s.exe"));
  // s.exe was deleted above, so this second run must write it again. The empty program folder must
  // not gain a selfex.dat.
  auto elsewhere = RunCli({"--program-folder", empty_program.path(), "sfx", archive});
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
  EXPECT_EQ(ReadFile(folder / "s.exe"), ReadFile(stub) + ReadFile(archive));
  EXPECT_FALSE(PathExists(empty_program / "selfex.dat"));
}

}  // namespace
}  // namespace tarnvel
