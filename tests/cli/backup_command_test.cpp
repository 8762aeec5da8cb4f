#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <regex>

#include "archive/archive_reader.h"
#include "backup/backup_job.h"
#include "platform/file_system.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::RunCli;
using testing::RunProgram;
using testing::TestFolder;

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
  EXPECT_TRUE(FileExists(target / day + "/" + day + ".all"));
  // Not a terminal: no progress line, only the summary.
  EXPECT_TRUE(std::regex_match(
      first.err, std::regex(R"(Backed up 2 files, 9 bytes read, archive \d+ bytes, in 0:0\d\n)")))
      << first.err;

  // The run stored target and sources, so a bare second run finds them.
  auto second = RunCli({"--program-folder", program.path(), "backup"});
  ASSERT_EQ(second.status, 0) << second.err;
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
  for (const auto& folder : {program.path(), source.path(), target.path()}) {
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  }
  ASSERT_EQ(::chmod((source / "closed").c_str(), 0), 0);
  ASSERT_EQ(::chmod((source / "sealed.txt").c_str(), 0), 0);
  const auto result = RunProgram(
      "/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", testing::CliPath(),
                           "--program-folder", program.path(), "backup", "--target",
                           target.path(), "--source", source.path()});
  EXPECT_EQ(result.status, 1) << result.err;
  const std::string reason = std::string("\n") + std::strerror(EACCES) + "\n";
  EXPECT_NE(result.err.find("Failed to backup " + source / "closed" + reason), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("Failed to backup " + source / "sealed.txt" + reason),
            std::string::npos)
      << result.err;
  ASSERT_FALSE(result.out.empty());
  const auto entries = ArchiveReader(result.out.substr(0, result.out.size() - 1)).Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].path, source / "a.txt");
}

TEST(BackupCommand, RefusalsAreMessagesWithExitStatusOneAndBadUsageTwo) {
  TestFolder program;
  auto refused = RunCli({"--program-folder", program.path(), "backup"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "No source folders selected, use ADD\n");
  EXPECT_EQ(RunCli({"--program-folder", program.path(), "backup", "--bogus"}).status, 2);
  EXPECT_EQ(RunCli({"no-such-command"}).status, 2);
}

}  // namespace
}  // namespace tarnvel
