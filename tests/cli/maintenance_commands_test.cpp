// tarnvel-cli's archive commands run as a script runs them: list, info, restore, verify,
// save-selected and delete-items, with their output, messages and exit statuses.

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/file_system.h"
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

// Two entries for the tests below: id 0 is a file under the folder holding hello, with attribute
// 32 and a set date; id 1 is a Windows path holding mail, with attribute 1 and date -1. The list
// output shows these attributes as Archive and ReadOnly, and the -1 date as an empty Date/Time
// column.
std::vector<ArchivedFile> Files(const TestFolder& folder) {
  return {{folder / "src/a.txt", "hello", 32, 913198026},
          {"C:\\Data\\Mail\\x.txt", "mail", 1, -1}};
}

TEST(ArchiveCommands, ListAndInfoPrintTheViewAndTheStatusTexts) {
  TestFolder folder;
  const std::string archive = WriteTestArchive(folder / "l.all", Files(folder));
  const auto list = RunCli({"list", archive});
  EXPECT_EQ(list.status, 0) << list.err;
  // Compression percent is compressed over actual size: a.txt 41 / 5 gives 820.00, x.txt 40 / 4
  // gives 1000.00. The Windows path is split at its last backslash into name and folder.
  EXPECT_EQ(list.out,
            "Filename\tAttribute\tDate/Time\tActual Size\tCompressed Size\t% Compression\t"
            "Original Folder\t Id\n"
            "a.txt\tArchive\t14/03/2007 09:30:20\t5\t41\t820.00\t" + (folder / "src/") + "\t0\n"
            "x.txt\tReadOnly\t\t4\t40\t1000.00\tC:\\Data\\Mail\\\t1\n");
  const auto info = RunCli({"info", archive});
  EXPECT_EQ(info.status, 0) << info.err;
  // Totals: 9 content bytes against 81 compressed give 900.00%, and both sizes round to 0.00 MB.
  EXPECT_EQ(info.out, "Tarn Vel! Backup v3.0 Free - Archive View - [" + archive + "]\n"
                      " 2 Files: 0 selected item(s)\n"
                      " Archive content size: 0.00 MB. Compressed content size: 0.00 MB. "
                      "Compression Ratio: 900.00%\n");
  // A path that does not exist is a refusal with status 1, while list with no archive argument is
  // bad usage with status 2.
  const auto missing = RunCli({"info", folder / "none.all"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "Error opening Archive\n");
  EXPECT_EQ(RunCli({"list"}).status, 2);
}

TEST(ArchiveCommands, ProtectedArchiveTakesThePinOrCancels) {
  TestFolder folder;
  // The archive is written protected with PIN 1234, which the commands must be given to open it.
  const std::string archive =
      WriteTestArchive(folder / "p.all", Files(folder), Generation::k3, 1234);
  const auto right = RunCli({"info", archive, "--pin", "1234"});
  EXPECT_EQ(right.status, 0) << right.err;
  const auto none = RunCli({"list", archive});  // no terminal: Cancel, PIN 0
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "Incorrect Password\n");
  EXPECT_EQ(none.out, "");
  // A PIN that is not a number is bad usage, status 2.
  EXPECT_EQ(RunCli({"list", archive, "--pin", "x"}).status, 2);
}

TEST(ArchiveCommands, RestoreWritesTheIdsBelowTheFolderOrInPlace) {
  TestFolder folder;
  const std::string archive = WriteTestArchive(folder / "r.all", Files(folder));
  // With --to, each entry lands below out by its whole stored path: the Linux path keeps its
  // folders, and the Windows path loses its drive and keeps Data and Mail as folders.
  const auto elsewhere = RunCli({"restore", archive, "--to", folder / "out"});
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
  EXPECT_EQ(elsewhere.err, "Restore Complete\n");
  EXPECT_EQ(ReadFile(folder / "out" + (folder / "src/a.txt")), "hello");
  EXPECT_EQ(ReadFile(folder / "out/Data/Mail/x.txt"), "mail");

  // In place: the Windows path has no place here and fails; the other is written.
  const auto original = RunCli({"restore", archive, "0", "1"});
  EXPECT_EQ(original.status, 1);
  // stdout lists each file written; the Windows entry's failure comes on stderr as the path, the
  // reason, then a summary naming what was not restored, and the run ends with 1.
  EXPECT_EQ(original.out, (folder / "src/a.txt") + "\n");
  EXPECT_EQ(original.err, "File C:\\Data\\Mail\\x.txt not created\n"
                          "a path made on Windows has no original place here\n"
                          "Restore Complete\n1 file(s) not restored:\nC:\\Data\\Mail\\x.txt\n");
  EXPECT_EQ(ReadFile(folder / "src/a.txt"), "hello");
  // An id past the archive's two entries is bad usage.
  EXPECT_EQ(RunCli({"restore", archive, "7"}).status, 2);
}

// A hostile archive names its files with terminal control sequences: every command prints
// them escaped, on stdout and in the messages on stderr, and a tab cannot shift list columns.
TEST(ArchiveCommands, ControlCharactersInNamesArePrintedEscaped) {
  TestFolder folder;
  const std::string hostile = folder / "src/\x1b]0;owned\x07\tb.txt";
  const std::string archive = WriteTestArchive(
      folder / "h.all", {{hostile, "x"}, {"/x/../\x1b[2Jup.txt", "y"}});
  // How the first path must be printed: ESC, BEL and the tab each become a backslash, x and two
  // hex digits.
  const std::string shown = folder / "src/\\x1b]0;owned\\x07\\x09b.txt";

  const auto list = RunCli({"list", archive});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("\n\\x1b]0;owned\\x07\\x09b.txt\tArchive\t"), std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find("\n\\x1b[2Jup.txt\tArchive\t"), std::string::npos) << list.out;
  // Drops the header line; with the raw tab escaped, each of the two rows holds exactly the 7
  // column tabs, 14 in all.
  const std::string rows = list.out.substr(list.out.find('\n') + 1);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\t'), 2 * 7) << rows;  // 7 per row

  const auto restored = RunCli({"restore", archive, "--to", folder / "out"});
  EXPECT_EQ(restored.status, 1);
  // The first entry is restored below out under its real name on disk while stdout shows it
  // escaped; the second holds .. and is not created, so the run ends with 1.
  EXPECT_EQ(restored.out, (folder / "out") + shown + "\n");
  EXPECT_EQ(ReadFile(folder / "out" + hostile), "x");
  EXPECT_NE(restored.err.find("/x/../\\x1b[2Jup.txt not created"), std::string::npos)
      << restored.err;
  // No raw ESC or BEL byte may reach stdout or stderr.
  for (const std::string& printed : {list.out, restored.out, restored.err}) {
    EXPECT_EQ(printed.find_first_of("\x1b\x07"), std::string::npos) << printed;
  }
}

// --threads N changes nothing a script sees: the same output, messages, status and files on a
// sound and on a damaged archive; N must be a whole number of at least 1.
TEST(ArchiveCommands, ThreadsGiveTheSameResultsAsOneThread) {
  TestFolder folder;
  std::vector<ArchivedFile> files = Files(folder);
  // A third entry, id 2, also ends in hello, so find-in-files has two hits to report.
  files.push_back({folder / "src/b.txt", std::string(70000, 'b') + "hello", 32, 913198026});
  const std::string archive = WriteTestArchive(folder / "t.all", files);
  std::string damaged = ReadFile(archive);
  damaged[damaged.size() - 20] ^= 0x55;  // inside the last entry's stream
  testing::WriteFile(folder / "d.all", damaged);
  for (const std::string& tested : {archive, folder / "d.all"}) {
    const std::vector<std::vector<std::string>> commands = {
        {"verify", tested}, {"find-in-files", tested, "hello"}, {"restore", tested, "--to", folder / "out"}};
    for (const auto& command : commands) {
      // Index 0 holds the one-thread run and index 1 the two-thread run; trees record the restored
      // contents of a.txt and of b.txt, or none when b.txt was not written.
      testing::CliResult results[2];
      std::string trees[2];
      for (const int threads : {1, 2}) {
        std::vector<std::string> args = command;
        args.insert(args.end(), {"--threads", std::to_string(threads)});
        results[threads - 1] = RunCli(args);
        if (FolderExists(folder / "out")) {
          trees[threads - 1] = ReadFile(folder / "out/" + (folder / "src/a.txt")) + "|" +
                               (FileExists(folder / "out/" + (folder / "src/b.txt"))
                                    ? ReadFile(folder / "out/" + (folder / "src/b.txt"))
                                    : "none");
          // Removed after each run, so the two-thread restore starts with no out folder and its
          // tree shows only its own writes.
          RemoveTree(folder / "out");
        }
      }
      EXPECT_EQ(results[0].status, results[1].status) << command[0] << " " << tested;
      EXPECT_EQ(results[0].out, results[1].out) << command[0] << " " << tested;
      EXPECT_EQ(results[0].err, results[1].err) << command[0] << " " << tested;
      EXPECT_EQ(trees[0], trees[1]) << command[0] << " " << tested;
    }
  }
  // Ids 0 and 2 hold hello; id 1 holds mail and is not printed.
  EXPECT_EQ(RunCli({"find-in-files", archive, "hello", "--threads", "2"}).out, "0\n2\n");
  for (const std::string& wrong : {"0", "-1", "x"}) {
    // A count of zero, a negative one or a non-number is bad usage.
    EXPECT_EQ(RunCli({"verify", archive, "--threads", wrong}).status, 2) << wrong;
  }
}

TEST(ArchiveCommands, VerifyReportsDamagedEntries) {
  TestFolder folder;
  const std::string archive = WriteTestArchive(folder / "v.all", Files(folder));
  const auto good = RunCli({"verify", archive});
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.out, "2 entries checked, 0 with problems\n");
  // The last bytes of the file belong to the second stream: cut one off its end.
  const std::string bytes = ReadFile(archive);
  testing::WriteFile(archive, bytes.substr(0, bytes.size() - 1));
  const auto cut = RunCli({"verify", archive});
  EXPECT_EQ(cut.status, 1);  // the cut entry and the short data section
  EXPECT_EQ(cut.out, "2 entries checked, 2 with problems\n");
  // rfind at position 0 checks only that stderr starts with this line; further lines may follow.
  EXPECT_EQ(cut.err.rfind("The archive " + archive + " is damaged: it is cut short; entry 1 "
                          "cannot be restored.\n",
                          0),
            0u)
      << cut.err;
  // Bytes after the data section belong to no entry.
  testing::WriteFile(archive, bytes + "x");
  const auto longer = RunCli({"verify", archive});
  EXPECT_EQ(longer.status, 1);
  // The single trailing byte is reported on stderr and the run ends with 1.
  EXPECT_EQ(longer.err, "The archive " + archive + ": 1 bytes follow its data section\n");
  std::string damaged = bytes;
  // The same flip as in the threads test: the byte 20 from the end lies in the last entry, id 1,
  // which alone is reported damaged.
  damaged[damaged.size() - 20] ^= 0x55;
  testing::WriteFile(archive, damaged);
  const auto bad = RunCli({"verify", archive});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "2 entries checked, 1 with problems\n");
  // Checks the line's start before the whole text below, so a failure separates a wrong entry from
  // wrong wording of the library's code.
  EXPECT_EQ(bad.err.rfind("Entry 1, C:\\Data\\Mail\\x.txt: its compressed data is damaged", 0), 0u)
      << bad.err;
  // The report says the library's code in words.
  EXPECT_EQ(bad.err,
            "Entry 1, C:\\Data\\Mail\\x.txt: its compressed data is damaged (error -7: the data "
            "ends before the stream does)\n")
      << bad.err;
}

TEST(ArchiveCommands, SaveSelectedAndDeleteItems) {
  TestFolder folder;
  const std::string archive = WriteTestArchive(folder / "s.all", Files(folder));
  // Saves id 1 alone into a new archive, where it becomes id 0, as the list below shows.
  const auto saved = RunCli({"save-selected", archive, folder / "one.all", "1"});
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(saved.err, "New archive created\n");
  EXPECT_EQ(RunCli({"list", folder / "one.all"}).out,
            "Filename\tAttribute\tDate/Time\tActual Size\tCompressed Size\t% Compression\t"
            "Original Folder\t Id\n"
            "x.txt\tReadOnly\t\t4\t40\t1000.00\tC:\\Data\\Mail\\\t0\n");

  const std::string before = ReadFile(archive);
  const auto refused = RunCli({"delete-items", archive, "0"});  // no terminal: No
  EXPECT_EQ(refused.status, 1);
  // A refused delete leaves the archive byte for byte unchanged.
  EXPECT_EQ(ReadFile(archive), before);
  const auto deleted = RunCli({"delete-items", archive, "0", "--yes"});
  EXPECT_EQ(deleted.status, 0) << deleted.err;
  // Deleting id 0 leaves only the x.txt entry, and the rewritten archive is byte for byte the one
  // save-selected wrote.
  EXPECT_EQ(ReadFile(archive), ReadFile(folder / "one.all"));
  // save-selected with no ids is bad usage.
  EXPECT_EQ(RunCli({"save-selected", archive, folder / "x.all"}).status, 2);
}

}  // namespace
}  // namespace tarnvel
