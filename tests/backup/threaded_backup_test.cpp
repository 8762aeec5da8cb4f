// The backup run on several threads: the same archive bytes, ErrorLog, questions and progress as
// on one thread, and Cancel asked between files, as on one thread.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "archive/archive_reader.h"
#include "archive/bz_streams.h"
#include "archive/bz_test_inputs.h"
#include "archive/entry_stream.h"
#include "backup/backup_job.h"
#include "backup/ordered_file_compressor.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/run_lock.h"
#include "support/archive_builder.h"
#include "support/byte_recording_progress.h"
#include "support/fake_environment.h"
#include "support/noise_bytes.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::FakeEnvironment;
using testing::NoiseBytes;
using testing::ReadFile;
using testing::RunAroundBoundary;
using testing::RunFreeNoise;
using testing::ScriptedUser;
using testing::TestFolder;
using testing::Text;
using testing::WriteFile;

// Runs each_time whenever the run lets messages run, and asks for a cancel the cancel_at-th time.
class CallCountingProgress : public testing::ByteRecordingProgress {
 public:
  int cancel_at = -1;
  std::function<void()> each_time;
  void ProcessPendingMessages() override {
    if (each_time) each_time();
    if (++calls_ == cancel_at) RequestCancel();
  }

 private:
  int calls_ = 0;
};

// What one run left and said.
struct RunRecord {
  BackupOutcome outcome;
  std::string archive_path;
  std::string archive;  // its bytes
  std::vector<std::string> error_log;
  std::vector<std::string> questions;
  std::vector<std::string> files_reported;
  int64_t bytes_done = 0;
  std::vector<FolderEntry> left_in_program_folder;  // besides the run lock
  bool dated_folder_made = false;
};

struct RunSetup {
  int threads = 1;
  int64_t data_section_limit = 0xFFFFFFFFLL;
  int cancel_at = -1;
  std::vector<bool> answers;
  std::string removed_once_listed;  // a file taken away between the listing and its reading
};

class ThreadedBackupTest : public ::testing::Test {
 protected:
  // A fresh job, program folder and target over source/docs; the folders last as long as the test.
  RunRecord BackUp(const RunSetup& setup) {
    const TestFolder& program = *folders_.emplace_back(std::make_unique<TestFolder>());
    const TestFolder& target = *folders_.emplace_back(std::make_unique<TestFolder>());
    Settings settings;
    settings.target_path = target.path();
    settings.source_folders = {source / "docs"};
    ScriptedUser user;
    user.answers.assign(setup.answers.begin(), setup.answers.end());
    CallCountingProgress progress;
    progress.cancel_at = setup.cancel_at;
    JobStateObserver controls;
    FakeEnvironment environment;
    BackupJob job(settings, program.path(), user, progress, controls, environment, {});
    job.threads = setup.threads;
    job.data_section_limit = setup.data_section_limit;
    progress.each_time = [&] {
      if (!setup.removed_once_listed.empty() && !job.file_list().empty()) {
        std::remove(setup.removed_once_listed.c_str());
      }
    };

    RunRecord record;
    record.outcome = job.Run();
    record.archive_path = job.archive_path();
    if (!record.archive_path.empty()) record.archive = ReadFile(record.archive_path);
    record.error_log = job.error_log();
    record.questions = user.questions;
    record.files_reported = progress.FilesReported();
    if (!progress.byte_reports.empty()) record.bytes_done = progress.byte_reports.back().bytes_done;
    record.left_in_program_folder = ListFolder(program.path());
    std::erase_if(record.left_in_program_folder,
                  [](const FolderEntry& entry) { return entry.name == kRunLockName; });
    record.dated_folder_made = PathExists(target / "05-12-26-bak");
    return record;
  }

  TestFolder source;

 private:
  std::vector<std::unique_ptr<TestFolder>> folders_;
};

// A file too big for a worker to take ahead is compressed at its turn on every thread.
TEST_F(ThreadedBackupTest, AFileTooBigToTakeAheadGivesTheSameBytesOnEveryThread) {
  source.Write("docs/a.txt", "alpha");
  source.Write("docs/big.txt", Text(OrderedFileCompressor::kAheadLimit + 100000));
  source.Write("docs/z.bin", NoiseBytes(50000, 3));
  RunSetup setup;
  std::vector<RunRecord> runs;
  for (int threads : {1, 2}) {
    setup.threads = threads;
    runs.push_back(BackUp(setup));
    ASSERT_EQ(runs.back().outcome, BackupOutcome::kPlaced) << threads << " threads";
  }
  EXPECT_TRUE(runs[1].archive == runs[0].archive);  // not EXPECT_EQ: megabytes of output
  EXPECT_EQ(runs[1].bytes_done, runs[0].bytes_done);
}

TEST_F(ThreadedBackupTest, OneTwoAndThreeThreadsWriteTheSameArchiveLogAndProgress) {
  source.Write("docs/empty.txt", "");
  source.Write("docs/small.txt", "alpha");
  source.Write("docs/noise.bin", NoiseBytes(100000, 21));
  source.Write("docs/one-block.bin", RunFreeNoise(kBzBlockLimit));
  source.Write("docs/sub/run-at-the-cut.bin", RunAroundBoundary(-2, 9, Text(5000)));
  source.Write("docs/sub/text.txt", Text(1100000));
  // A chain of folders puts these last in the listing, in this order.
  const std::string overflowing = source.Write("docs/sub/tail/overflowing.bin", NoiseBytes(150000, 22));
  source.Write("docs/sub/tail/after/after.txt", "omega");
  const std::string vanishing = source / "docs/vanishing.txt";

  // Where the data section must end to leave out the overflowing file but not the one after it.
  RunSetup setup;
  setup.removed_once_listed = vanishing;
  WriteFile(vanishing, "here when listed, gone when read");
  const RunRecord unlimited = BackUp(setup);
  ASSERT_EQ(unlimited.outcome, BackupOutcome::kPlaced);
  const auto unlimited_entries = ArchiveReader(unlimited.archive_path).Entries();
  ASSERT_EQ(unlimited_entries.size(), 8u);
  EXPECT_EQ(unlimited_entries[6].path, overflowing);
  setup.data_section_limit = unlimited_entries[6].stream_offset +
                             unlimited_entries[6].compressed_size -
                             unlimited_entries[0].stream_offset - 1;

  std::vector<RunRecord> runs;
  for (int threads : {1, 2, 3}) {
    WriteFile(vanishing, "here when listed, gone when read");
    setup.threads = threads;
    runs.push_back(BackUp(setup));
    ASSERT_EQ(runs.back().outcome, BackupOutcome::kPlaced) << threads << " threads";
  }
  const std::vector<std::string> expected_log{
      "Failed to backup " + vanishing + "\nNo such file or directory",
      "Not backing up " + overflowing + "... archive would grow past 4GB"};
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(std::to_string(i + 1) + " threads");
    EXPECT_TRUE(runs[i].archive == runs[0].archive);  // not EXPECT_EQ: megabytes of output
    EXPECT_EQ(runs[i].error_log, expected_log);
    EXPECT_EQ(runs[i].files_reported, runs[0].files_reported);
    EXPECT_EQ(runs[i].bytes_done, runs[0].bytes_done);
    EXPECT_TRUE(runs[i].left_in_program_folder.empty());
  }
  // Every file but the two left out is in the archive, whole, the one after the overflow too.
  const auto entries = ArchiveReader(runs[0].archive_path).Entries();
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries.back().path, source / "docs/sub/tail/after/after.txt");
  for (const auto& entry : entries) {
    EXPECT_EQ(testing::ExpandEntry(runs[0].archive_path, entry), ReadFile(entry.path)) << entry.path;
  }
}

TEST_F(ThreadedBackupTest, CancelIsAskedBetweenFilesYesLeavesNothingNoTheSameArchive) {
  // The multi-block file comes first, so the cancel arrives while it is compressed.
  source.Write("docs/multi-block.txt", Text(1300000));
  for (int i = 0; i < 6; ++i) source.Write("docs/sub/f" + std::to_string(i), NoiseBytes(20000, i));
  const RunRecord uncancelled = BackUp({});
  ASSERT_EQ(uncancelled.outcome, BackupOutcome::kPlaced);

  for (int threads : {1, 2, 3}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    // The first two calls come before the first file, the third while it is compressed.
    RunSetup setup;
    setup.threads = threads;
    setup.cancel_at = 3;
    setup.answers = {true};
    const RunRecord yes = BackUp(setup);
    EXPECT_EQ(yes.outcome, BackupOutcome::kCancelled);
    EXPECT_EQ(yes.questions, std::vector<std::string>{"Cancel Backup?"});
    EXPECT_TRUE(yes.left_in_program_folder.empty());
    EXPECT_FALSE(yes.dated_folder_made);
    EXPECT_TRUE(yes.archive_path.empty());

    setup.answers = {false};
    const RunRecord no = BackUp(setup);
    EXPECT_EQ(no.outcome, BackupOutcome::kPlaced);
    EXPECT_EQ(no.questions, std::vector<std::string>{"Cancel Backup?"});
    EXPECT_TRUE(no.archive == uncancelled.archive);
    EXPECT_EQ(no.files_reported, uncancelled.files_reported);
  }
}

}  // namespace
}  // namespace tarnvel
