/*
 * Runs the command-line program's backup command as a child process against temporary folders and
 * checks what it prints, what it writes under the target and its exit status. Each test builds its
 * own program, source and target folders, so settings stored by one run reach only later runs
 * inside the same test. Two tests switch to an unprivileged user through setpriv and therefore
 * skip unless the test process runs as root. Archives are found through the path the run prints on
 * stdout, with its trailing newline removed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <regex>

#include "archive/archive_reader.h"
#include "archive/bz_block_cuts.h"
#include "backup/backup_job.h"
#include "platform/file_system.h"
#include "support/noise_bytes.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::NoiseBytes;
using testing::ReadFile;
using testing::RunCli;
using testing::RunProgram;
using testing::TestFolder;

// The first run of a day names its archive after the date stamp plus -bak, inside a folder of the
// same name; a later run that day in the same program folder must not replace it.
TEST(BackupCommand, WritesTheDatedArchiveAndPrintsItsPathThenCountsOnTheSameDay) {
  TestFolder program, source, target;
  source.Write("a.txt", "alpha");
  source.Write("sub/b.txt", "beta");
  const std::string day = BackupJob::DateStamp(std::time(nullptr)) + "-bak";
  const std::vector<std::string> args{"--program-folder", program.path(), "backup",
                                      "--target", target.path(), "--source", source.path()};
  auto first = RunCli(args);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, target / day + "/" + day + ".all\n");
  // The summary counts 2 files and 9 bytes, alpha's 5 plus beta's 4; the archive size and the time
  // vary, so the regex leaves them open, requiring only a time under ten seconds (0:0 and one
  // digit).
  EXPECT_TRUE(FileExists(target / day + "/" + day + ".all"));
  // Not a terminal: no progress line, only the summary.
  EXPECT_TRUE(std::regex_match(
      first.err, std::regex(R"(Backed up 2 files, 9 bytes read, archive \d+ bytes, in 0:0\d\n)")))
      << first.err;

  // The run stored target and sources, so a bare second run finds them.
  auto second = RunCli({"--program-folder", program.path(), "backup"});
  ASSERT_EQ(second.status, 0) << second.err;
  // Same day and same dated folder: the second archive's name gains a 0 before .all, so the first
  // archive stays as it was.
  EXPECT_EQ(second.out, target / day + "/" + day + "0.all\n");
}

TEST(BackupCommand, UnreadableFoldersAndFilesAreListedWithTheReasonAndTheRunSaysSo) {
  // Root reads everything, so the run goes as an unprivileged user, for whom a folder and a
  // file without permissions really cannot be read.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the backup as another user";
  TestFolder program, source, target;
  source.Write("a.txt", "alpha");
  source.Write("closed/inside.txt", "beyond reach");
  source.Write("sealed.txt", "beyond reach");
  // The three folders are opened to everyone so user 65534 can list the source, write the target
  // and keep its settings in the program folder; the mode 0 entries below are then the only things
  // it cannot read.
  for (const auto& folder : {program.path(), source.path(), target.path()}) {
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  }
  ASSERT_EQ(::chmod((source / "closed").c_str(), 0), 0);
  ASSERT_EQ(::chmod((source / "sealed.txt").c_str(), 0), 0);
  // setpriv switches to user and group 65534 and drops supplementary groups before starting the
  // program, so root's rights do not reach the run.
  const auto result = RunProgram(
      "/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", testing::CliPath(),
                           "--program-folder", program.path(), "backup", "--target",
                           target.path(), "--source", source.path()});
  // Status 1 means the run reported failures yet still placed its archive, whose path is on
  // stdout.
  EXPECT_EQ(result.status, 1) << result.err;
  // Each failure is two lines on stderr: the path after the prefix, then the system's text for
  // EACCES on its own line.
  const std::string reason = std::string("\n") + std::strerror(EACCES) + "\n";
  EXPECT_NE(result.err.find("Failed to backup " + source / "closed" + reason), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("Failed to backup " + source / "sealed.txt" + reason),
            std::string::npos)
      << result.err;
  ASSERT_FALSE(result.out.empty());
  // Only a.txt is archived: neither the closed folder's contents nor sealed.txt reach the archive.
  const auto entries = ArchiveReader(result.out.substr(0, result.out.size() - 1)).Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].path, source / "a.txt");
}

TEST(BackupCommand, EveryThreadCountWritesTheSameArchiveAndTheSameMessages) {
  // As in the test above, the run goes as an unprivileged user, for whom sealed.txt is unreadable.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the backup as another user";
  TestFolder source;
  source.Write("empty.txt", "");
  source.Write("a.txt", "alpha");
  // Sizes are set around the block limit: an empty file, one of exactly one block, and one of two
  // blocks plus 1000 noise bytes followed by 300 repeated bytes.
  source.Write("noise.bin", NoiseBytes(80000, 3));
  source.Write("sub/one-block.bin", NoiseBytes(kBzBlockLimit, 4));
  source.Write("sub/multi-block.bin", NoiseBytes(2 * kBzBlockLimit + 1000, 5) + std::string(300, 'x'));
  source.Write("sub/z.txt", "omega");
  source.Write("sealed.txt", "beyond reach");
  ASSERT_EQ(::chmod((source / "sealed.txt").c_str(), 0), 0);
  // Only the source folder is opened to everyone; sealed.txt keeps mode 0 and is the one file user
  // 65534 cannot read.
  ASSERT_EQ(::chmod(source.path().c_str(), 0777), 0);

  std::vector<std::string> archives, messages;
  // Each thread count gets fresh program and target folders, so no run sees another's settings or
  // archive and each writes a first-of-the-day archive.
  for (const std::string threads : {"1", "2", "3"}) {
    SCOPED_TRACE("--threads " + threads);
    TestFolder program, target;
    for (const auto& folder : {program.path(), target.path()}) {
      ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    }
    const auto result = RunProgram(
        "/usr/bin/setpriv",
        {"--reuid=65534", "--regid=65534", "--clear-groups", testing::CliPath(),
         "--program-folder", program.path(), "backup", "--target", target.path(), "--source",
         source.path(), "--threads", threads});
    ASSERT_EQ(result.status, 1) << result.err;
    ASSERT_FALSE(result.out.empty());
    // Reads the archive's bytes through the printed path with its trailing newline stripped.
    archives.push_back(ReadFile(result.out.substr(0, result.out.size() - 1)));
    // All but the last line, the summary, which holds the time taken.
    messages.push_back(result.err.substr(0, result.err.rfind("Backed up ")));
  }
  // Only the one-thread run's messages are checked word for word; every other count must match
  // them exactly.
  EXPECT_EQ(messages[0], "Failed to backup " + source / "sealed.txt" + "\n" +
                             std::strerror(EACCES) + "\n");
  for (size_t i = 1; i < archives.size(); ++i) {
    EXPECT_TRUE(archives[i] == archives[0]) << i + 1 << " threads";  // cmp, without the bytes
    EXPECT_EQ(messages[i], messages[0]);
  }
}

// Exit statuses: 1 when the command is understood but refused, 2 for usage the parser rejects,
// namely an unknown option, an unknown command, or a thread count that is zero, negative, not a
// number or empty.
TEST(BackupCommand, RefusalsAreMessagesWithExitStatusOneAndBadUsageTwo) {
  TestFolder program;
  auto refused = RunCli({"--program-folder", program.path(), "backup"});
  EXPECT_EQ(refused.status, 1);
  // A fresh program folder holds no saved sources, so a bare backup is refused with this message.
  EXPECT_EQ(refused.err, "No source folders selected, use ADD\n");
  EXPECT_EQ(RunCli({"--program-folder", program.path(), "backup", "--bogus"}).status, 2);
  EXPECT_EQ(RunCli({"no-such-command"}).status, 2);
  for (const char* threads : {"0", "-1", "two", ""}) {
    const auto bad = RunCli({"--program-folder", program.path(), "backup", "--threads", threads});
    EXPECT_EQ(bad.status, 2) << threads;
    // Each rejected thread count must get a message that names the option.
    EXPECT_NE(bad.err.find("--threads"), std::string::npos) << bad.err;
  }
}

}  // namespace
}  // namespace tarnvel
