#include <gtest/gtest.h>

#include <ctime>
#include <regex>

#include "backup/backup_job.h"
#include "platform/file_system.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::RunCli;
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
