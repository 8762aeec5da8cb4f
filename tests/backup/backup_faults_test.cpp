// A backup run with each of its opens, creates, reads, writes, syncs, renames and folders made
// failing in turn:
// whatever fails, nothing partial is left under an archive's name, the program folder keeps
// no working file, and the run says what went wrong. A failure while one file is compressed
// leaves that file out with its ErrorLog line (the rest is placed); any other failure ends
// the run without an archive in the target.

#include <gtest/gtest.h>

#include <set>

#include "archive/archive_reader.h"
#include "archive/bz_streams.h"
#include "archive/entry_stream.h"
#include "backup/backup_job.h"
#include "platform/file_calls.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/run_lock.h"
#include "support/archive_builder.h"
#include "support/fake_environment.h"
#include "support/faulty_file_calls.h"
#include "support/noise_bytes.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::FaultyFileCalls;
using testing::FileCall;
using testing::ReadFile;
using testing::TestFolder;

// Every file below folder, by path.
void FilesBelow(const std::string& folder, std::vector<std::string>& files) {
  for (const auto& entry : ListFolder(folder)) {
    const std::string path = JoinPath(folder, entry.name);
    if (entry.kind == FolderEntry::Kind::kFolder) {
      FilesBelow(path, files);
    } else {
      files.push_back(path);
    }
  }
}

// One run in folders of its own, with the file calls of the run going through calls.
struct FaultRun {
  FaultRun() {
    sources = {source.Write("docs/a.txt", "alpha"),
               source.Write("docs/sub/b.bin", testing::NoiseBytes(150000, 7)),
               source.Write("docs/sub/c.txt", "")};
    settings.target_path = target.path();
    settings.source_folders = {source / "docs"};
  }

  void Run() {
    ScopedFileCalls installed(calls);
    BackupJob job(settings, program.path(), user, progress, controls, environment, {});
    try {
      outcome = job.Run();
    } catch (const std::exception& error) {
      thrown = error.what();
    }
    archive_path = job.archive_path();
    error_log = job.error_log();
  }

  TestFolder program, source, target;
  std::vector<std::string> sources;
  Settings settings;
  testing::ScriptedUser user;
  SilentProgress progress;
  JobStateObserver controls;
  testing::FakeEnvironment environment;
  FaultyFileCalls calls;

  std::optional<BackupOutcome> outcome;
  std::string thrown;
  std::string archive_path;
  std::vector<std::string> error_log;
};

// The archive holds every source the run did not list as failed, byte for byte, and only those.
void ExpectCompleteArchive(const FaultRun& run) {
  std::set<std::string> expected(run.sources.begin(), run.sources.end());
  for (const auto& line : run.error_log) {
    ASSERT_EQ(line.rfind("Failed to backup ", 0), 0u) << line;
    expected.erase(line.substr(17, line.find('\n') - 17));
  }
  std::set<std::string> archived;
  for (const auto& entry : ArchiveReader(run.archive_path).Entries()) {
    EXPECT_EQ(testing::ExpandEntry(run.archive_path, entry), ReadFile(entry.path)) << entry.path;
    archived.insert(entry.path);
  }
  EXPECT_EQ(archived, expected);
  if (!run.error_log.empty()) {
    EXPECT_EQ(run.user.error_logs.size(), 1u);
  }
}

void ExpectSoundEnd(const FaultRun& run) {
  std::vector<std::string> in_target;
  FilesBelow(run.target.path(), in_target);
  std::vector<std::string> in_program;
  FilesBelow(run.program.path(), in_program);
  std::erase(in_program, run.program / kRunLockName);

  if (run.outcome == BackupOutcome::kPlaced) {
    EXPECT_EQ(in_target, std::vector<std::string>{run.archive_path});
    EXPECT_TRUE(in_program.empty());
    ExpectCompleteArchive(run);
    return;
  }
  // Not placed: nothing in the target, and the user was told.
  EXPECT_TRUE(in_target.empty()) << in_target.front();
  EXPECT_TRUE(!run.thrown.empty() || !run.user.messages.empty());
  if (run.outcome == BackupOutcome::kKeptLocally) {
    // The archive kept in the program folder is whole.
    EXPECT_EQ(in_program, std::vector<std::string>{run.archive_path});
    ExpectCompleteArchive(run);
  } else {
    EXPECT_TRUE(in_program.empty()) << in_program.front();
  }
}

class BackupFaults : public ::testing::TestWithParam<FileCall> {};

TEST_P(BackupFaults, EachCallFailingInTurnLeavesNoPartialArchiveAndSaysSo) {
  const FileCall kind = GetParam();
  int calls = 0;
  {
    FaultRun counting;
    counting.Run();
    ASSERT_EQ(counting.outcome, BackupOutcome::kPlaced) << counting.thrown;
    calls = counting.calls.Count(kind);
  }
  ASSERT_GT(calls, 0);
  for (int k = 1; k <= calls; ++k) {
    SCOPED_TRACE(std::string(testing::FileCallName(kind)) + " " + std::to_string(k) + " of " +
                 std::to_string(calls));
    FaultRun run;
    run.calls.Fail(kind, k, EIO);
    run.Run();
    ASSERT_EQ(run.calls.failures(), 1);
    ExpectSoundEnd(run);
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, BackupFaults,
                         ::testing::Values(FileCall::kOpen, FileCall::kCreate, FileCall::kRead,
                                           FileCall::kWrite, FileCall::kSync, FileCall::kRename,
                                           FileCall::kMakeFolder),
                         [](const auto& info) { return testing::FileCallName(info.param); });

}  // namespace
}  // namespace tarnvel
