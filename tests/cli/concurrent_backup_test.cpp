// Backup runs beside each other and after a run that was killed: real tarnvel-cli processes
// on real folders.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <set>
#include <thread>

#include "archive/archive_reader.h"
#include "backup/backup_job.h"
#include "platform/file_system.h"
#include "support/noise_bytes.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::CliPath;
using testing::CliResult;
using testing::RunCli;
using testing::StartedProgram;
using testing::TestFolder;

// Incompressible files, so compressing them takes the run a noticeable moment.
void WriteNoise(const TestFolder& folder, int files, size_t bytes_each) {
  for (int i = 0; i < files; ++i) {
    folder.Write("noise" + std::to_string(i) + ".bin", testing::NoiseBytes(bytes_each, 7 + i));
  }
}

std::vector<std::string> BackupArgs(const TestFolder& program, const TestFolder& source,
                                    const TestFolder& target) {
  return {"--program-folder", program.path(), "backup", "--target", target.path(),
          "--source", source.path()};
}

std::string PrintedArchive(const CliResult& result) {
  return result.out.empty() ? "" : result.out.substr(0, result.out.size() - 1);
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : ListFolder(folder)) names.push_back(entry.name);
  return names;
}

// Waits until the program folder holds a working data file; false after ten seconds.
bool WaitForWorkingFile(const TestFolder& program) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < give_up) {
    for (const auto& name : NamesIn(program.path())) {
      if (name.ends_with(".aio") && FileSize(program / name) > 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void ExpectVerifies(const std::string& archive) {
  const auto verified = RunCli({"verify", archive});
  EXPECT_EQ(verified.status, 0) << archive << "\n" << verified.out << verified.err;
}

TEST(ConcurrentBackup, ASecondRunWithTheSameProgramFolderIsRefusedWhileTheFirstGoesOn) {
  TestFolder program, source, target;
  WriteNoise(source, 8, 1 << 20);
  StartedProgram first(CliPath(), BackupArgs(program, source, target));
  ASSERT_TRUE(WaitForWorkingFile(program));
  const auto second = RunCli(BackupArgs(program, source, target));
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "Another backup is running with the program folder " + program.path() +
                            "\n");
  EXPECT_EQ(second.out, "");

  const auto done = first.Wait();
  ASSERT_EQ(done.status, 0) << done.err;
  ExpectVerifies(PrintedArchive(done));
  EXPECT_EQ(ArchiveReader(PrintedArchive(done)).Entries().size(), 8u);
}

TEST(ConcurrentBackup, RunsWithTheirOwnProgramFoldersNeverReplaceEachOthersArchive) {
  TestFolder program_a, program_b, source_a, source_b, target;
  source_a.Write("a1.txt", "alpha one");
  source_a.Write("a2.txt", "alpha two");
  source_b.Write("b1.txt", "beta one");
  const std::string dated = target / BackupJob::DateStamp(std::time(nullptr)) + "-bak";
  std::set<std::string> archives;
  for (int round = 0; round < 6; ++round) {
    StartedProgram run_a(CliPath(), BackupArgs(program_a, source_a, target));
    StartedProgram run_b(CliPath(), BackupArgs(program_b, source_b, target));
    for (auto [result, source] : {std::pair{run_a.Wait(), &source_a},
                                  std::pair{run_b.Wait(), &source_b}}) {
      ASSERT_EQ(result.status, 0) << result.err;
      const std::string archive = PrintedArchive(result);
      EXPECT_TRUE(archives.insert(archive).second) << "placed twice: " << archive;
      for (const auto& entry : ArchiveReader(archive).Entries()) {
        EXPECT_TRUE(entry.path.starts_with(source->path())) << archive << ": " << entry.path;
      }
      ExpectVerifies(archive);
    }
  }
  // Every archive still holds its own run's files, and no temporary is left beside them.
  EXPECT_EQ(NamesIn(dated).size(), archives.size());
  for (const auto& archive : archives) {
    const auto entries = ArchiveReader(archive).Entries();
    ASSERT_FALSE(entries.empty());
    const bool from_a = entries[0].path.starts_with(source_a.path());
    EXPECT_EQ(entries.size(), from_a ? 2u : 1u) << archive;
  }
}

TEST(ConcurrentBackup, TheRunAfterAKilledOneRemovesItsWorkingFilesAndSaysSo) {
  TestFolder program, source, target;
  WriteNoise(source, 8, 1 << 20);
  {
    StartedProgram killed(CliPath(), BackupArgs(program, source, target));
    ASSERT_TRUE(WaitForWorkingFile(program));
    killed.Kill();
    killed.Wait();
  }
  std::vector<std::string> leftovers;
  for (const auto& name : NamesIn(program.path())) {
    if (name.find("-bak") != std::string::npos) leftovers.push_back(program / name);
  }
  ASSERT_FALSE(leftovers.empty());

  // The ErrorLog names what was removed, so the run ends with "done with failures".
  const auto next = RunCli(BackupArgs(program, source, target));
  ASSERT_EQ(next.status, 1) << next.err;
  for (const auto& leftover : leftovers) {
    const std::string line = "Removed " + leftover + "... left by a backup run that did not finish";
    EXPECT_NE(next.err.find(line + "\n"), std::string::npos) << next.err;
    EXPECT_FALSE(PathExists(leftover));
  }
  const std::string day = BackupJob::DateStamp(std::time(nullptr)) + "-bak";
  // The run took the day's first names again, and nothing else lies under the target.
  EXPECT_EQ(PrintedArchive(next), target / day + "/" + day + ".all");
  EXPECT_EQ(NamesIn(target / day), std::vector<std::string>{day + ".all"});
  EXPECT_EQ(ArchiveReader(PrintedArchive(next)).Entries().size(), 8u);
  ExpectVerifies(PrintedArchive(next));
}

// Killed while it lists, compresses or places the archive, a run leaves nothing partial under a
// final name, and the next run with the same folders completes and leaves no working file.
TEST(ConcurrentBackup, ARunKilledAtAnyPointLeavesNothingPartialAndTheNextRunCompletes) {
  TestFolder source;
  WriteNoise(source, 6, 1 << 20);
  // An undisturbed run's length, to spread the kills over it.
  TestFolder first_program, first_target;
  const auto started = std::chrono::steady_clock::now();
  const auto whole = RunCli(BackupArgs(first_program, source, first_target));
  ASSERT_EQ(whole.status, 0) << whole.err;
  const auto span = std::chrono::steady_clock::now() - started;

  for (const int percent : {5, 25, 50, 75, 90, 98}) {
    SCOPED_TRACE("killed at " + std::to_string(percent) + "% of a run");
    TestFolder program, target;
    {
      StartedProgram killed(CliPath(), BackupArgs(program, source, target));
      std::this_thread::sleep_for(span * percent / 100);
      killed.Kill();
      killed.Wait();
    }
    for (const auto& dated : NamesIn(target.path())) {
      for (const auto& name : NamesIn(target / dated)) {
        if (name.ends_with(".all")) ExpectVerifies(target / dated + "/" + name);
      }
    }
    // Status 1 when the run removed what the killed one left, and said so.
    const auto next = RunCli(BackupArgs(program, source, target));
    ASSERT_LE(next.status, 1) << next.err;
    const std::string archive = PrintedArchive(next);
    ASSERT_FALSE(archive.empty()) << next.err;
    EXPECT_EQ(ArchiveReader(archive).Entries().size(), 6u);
    ExpectVerifies(archive);
    for (const auto& name : NamesIn(program.path())) {
      EXPECT_EQ(name.find("-bak"), std::string::npos) << "left in the program folder: " << name;
    }
  }
}

}  // namespace
}  // namespace tarnvel
