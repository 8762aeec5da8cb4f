/*
 * Tests for a single backup run, from listing the source folders to placing the archive in a dated
 * target folder. A fixture builds one BackupJob lazily over temporary program, source and target
 * folders. A scripted user, a progress recorder that can ask for a cancel, a controls observer and
 * a fake environment stand in for the outside world. Each test writes files, runs the job once or
 * more, and then reads the archive back. It also checks the error log, the messages and what
 * stayed in the program folder. Repeated runs of one job reuse the same fixture state, so counters
 * and names carry over between them.
 */
#include "backup/backup_job.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "archive/archive_reader.h"
#include "archive/bz_streams.h"
#include "archive/entry_stream.h"
#include "platform/attributes.h"
#include "platform/dos_time.h"
#include "platform/file_calls.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/run_lock.h"
#include "support/archive_builder.h"
#include "support/byte_recording_progress.h"
#include "support/fake_environment.h"
#include "support/faulty_file_calls.h"
#include "support/file_modes.h"
#include "support/noise_bytes.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::FakeEnvironment;
using testing::NoiseBytes;
using testing::ReadFile;
using testing::ScriptedUser;
using testing::TestFolder;

// What the runs left in the program folder besides the run lock, which stays for the next run.
std::vector<FolderEntry> LeftBesideTheLock(const std::string& program_folder) {
  // The run lock is filtered out by name, so an empty result means the run cleaned up every
  // working file it made.
  auto entries = ListFolder(program_folder);
  std::erase_if(entries, [](const FolderEntry& entry) { return entry.name == kRunLockName; });
  return entries;
}

// Asks for a cancel when the run lets messages run for the n-th time; calls each_time (when
// set) every time, so a test can look at the run's files while it works.
class CancellingProgress : public testing::ByteRecordingProgress {
 public:
  // Left at -1 it never matches, because calls only counts upward from 1, so no cancel is ever
  // requested.
  int cancel_at = -1;
  int calls = 0;
  std::function<void()> each_time;
  void ProcessPendingMessages() override {
    // each_time runs before the cancel check, so a test sees the folder's state on the very call
    // that asks for the cancel.
    if (each_time) each_time();
    if (++calls == cancel_at) RequestCancel();
  }
};

// Records each settings lock and unlock in order, and keeps only the latest upload availability.
class RecordingControls : public JobStateObserver {
 public:
  void SettingsFree(bool free) override { enabled_calls.push_back(free); }
  void ArchiveToSend(bool available) override { upload_enabled = available; }
  std::vector<bool> enabled_calls;
  // Starts true so that a test can see the job turn it off.
  bool upload_enabled = true;
};

class BackupJobTest : public ::testing::Test {
 protected:
  // Every test starts with one source folder, source/docs, and an existing target. Tests change
  // these before the first Job() call.
  BackupJobTest() {
    settings.target_path = target.path();
    settings.source_folders = {source.path() + "docs"};
  }

  // The job is built on first use and then kept, so every later Run() in a test goes to the same
  // job and its counters.
  BackupJob& Job() {
    if (!job) {
      // The first hook counts settings saves and the second counts uploads. Tests compare these
      // counts against what a run should have triggered.
      BackupJob::Hooks hooks{[this] { ++settings_saved; }, [this] { ++uploads; }};
      job = std::make_unique<BackupJob>(settings, program.path(), user, progress, controls,
                                        environment, hooks);
    }
    return *job;
  }

  TestFolder program, source, target;
  Settings settings;
  ScriptedUser user;
  CancellingProgress progress;
  RecordingControls controls;
  FakeEnvironment environment;
  std::unique_ptr<BackupJob> job;
  int settings_saved = 0;
  int uploads = 0;
};

TEST_F(BackupJobTest, ArchivesTheTreeInListingOrderWithAttributesTimesAndStreams) {
  source.Write("docs/a.txt", "alpha");
  source.Write("docs/.hidden-file", "kept");
  // At 200000 bytes, this file is far larger than the other small text files in the tree.
  source.Write("docs/sub/b.bin", NoiseBytes(200000, 1));
  source.Write("docs/sub/deeper/c.txt", "");
  // The file inside the dot-named folder must not appear in the archive, while the dot-named file
  // beside it must.
  source.Write("docs/.hidden-folder/secret.txt", "left out");
  const std::string read_only = source.Write("docs/sub/ro.txt", "read only");
  ::chmod(read_only.c_str(), 0444);
  // A fixed local time is stamped on a.txt, so its stored modification value can be checked
  // against a known constant below.
  const std::time_t when = FakeEnvironment::LocalTime(2007, 3, 14, 9, 30, 20);
  SetFileDosTime(source / "docs/a.txt", DosTimeFromUnix(when));

  ASSERT_EQ(Job().Run(), BackupOutcome::kPlaced);
  const std::string archive = target / "05-12-26-bak/05-12-26-bak.all";
  EXPECT_EQ(Job().archive_path(), archive);
  // A successful run saves the settings exactly once.
  EXPECT_EQ(settings_saved, 1);

  ArchiveReader reader(archive);
  ASSERT_EQ(reader.generation(), Generation::k3);
  EXPECT_FALSE(reader.IsProtected());
  const auto entries = reader.Entries();
  // Six files were written and the hidden folder's file is dropped, leaving a.txt, .hidden-file,
  // b.bin, c.txt and ro.txt.
  ASSERT_EQ(entries.size(), 5u);
  // A folder's files come before its subfolders' files.
  std::vector<std::string> top, below;
  // The two top-level files may come in either order, so they are sorted before comparing.
  for (size_t i = 0; i < 2; ++i) top.push_back(entries[i].path);
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{source / "docs/.hidden-file", source / "docs/a.txt"}));
  // The file in the deepest folder comes last.
  EXPECT_EQ(entries[4].path, source / "docs/sub/deeper/c.txt");

  for (const auto& entry : entries) {
    const std::string bytes = ReadFile(entry.path);
    // Each entry is expanded from the archive and compared with the file still on disk, so both
    // the content and the stored size are checked.
    EXPECT_EQ(testing::ExpandEntry(archive, entry), bytes) << entry.path;
    EXPECT_EQ(entry.size, static_cast<int64_t>(bytes.size()));
    // The expected attribute value depends on the file: one value for the read-only file, another
    // for the dot-named file, and a third for every other file.
    const int32_t expected_attributes = entry.path == read_only                    ? 1
                                        : entry.path == source / "docs/.hidden-file" ? 2
                                                                                     : 32;
    EXPECT_EQ(entry.attributes, expected_attributes) << entry.path;
    EXPECT_EQ(entry.modified, FileDosTime(entry.path));
  }
  const auto a = std::find_if(entries.begin(), entries.end(),
                              [&](const ArchiveEntry& e) { return e.path == source / "docs/a.txt"; });
  // This is the packed value for the time stamped on a.txt above.
  EXPECT_EQ(a->modified, 913198026);
  // The source's own attributes are untouched.
  EXPECT_EQ(GetFileAttributes(read_only), 33);
  // Nothing is left in the program folder.
  EXPECT_TRUE(LeftBesideTheLock(program.path()).empty());
  EXPECT_TRUE(user.messages.empty());
  // The settings are locked when the run starts and freed when it ends, with no other calls in
  // between.
  EXPECT_EQ(controls.enabled_calls, (std::vector<bool>{false, true}));
}

TEST_F(BackupJobTest, ReportsBytesPerFileAndSumsUpWhatItArchived) {
  source.Write("docs/a.txt", "alpha");
  source.Write("docs/sub/b.bin", NoiseBytes(300000, 2));
  source.Write("docs/sub/empty.txt", "");

  ASSERT_EQ(Job().Run(), BackupOutcome::kPlaced);
  std::vector<std::string> files = progress.FilesReported();
  ASSERT_EQ(files.size(), 3u);
  // a.txt sits directly in docs, so it is reported first. The order of the two files in sub is not
  // fixed, so only they are sorted.
  EXPECT_EQ(files[0], source / "docs/a.txt");  // a folder's own files first
  std::sort(files.begin() + 1, files.end());
  EXPECT_EQ(files[1], source / "docs/sub/b.bin");
  EXPECT_EQ(files[2], source / "docs/sub/empty.txt");
  ASSERT_FALSE(progress.byte_reports.empty());
  const ByteProgress& last = progress.byte_reports.back();
  // 5 bytes of "alpha", plus 300000, plus 0 for the empty file, gives 300005 bytes in total.
  EXPECT_EQ(last.bytes_total, 300005);
  EXPECT_EQ(last.bytes_done, 300005);
  // The byte display is cleared once, at the end.
  EXPECT_EQ(progress.bytes_cleared, 1);

  EXPECT_EQ(Job().summary().files, 3);
  EXPECT_EQ(Job().summary().bytes_read, 300005);
  EXPECT_EQ(Job().summary().archive_size, FileSize(Job().archive_path()));
  // 300005 / 1024 is about 292.97, shown as 293.0 KB. The 4 seconds passed in appear as 0:04.
  EXPECT_EQ(BackupSummaryText(Job().summary(), 4),
            "Backed up 3 files, 293.0 KB read, archive " +
                ByteCountText(Job().summary().archive_size) + ", in 0:04");
}

TEST_F(BackupJobTest, AWideAndDeepTreeIsListedCompletelyParentsFirst) {
  std::set<std::string> written;
  for (int i = 0; i < 40; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Each write makes folder-number-i/level-two-j/deeper/file.txt with its own content, and the
      // returned full path is collected for the comparison below.
      written.insert(source.Write("docs/folder-number-" + std::to_string(i) + "/level-two-" +
                                      std::to_string(j) + "/deeper/file.txt",
                                  std::to_string(i * 10 + j)));
    }
  }
  ASSERT_EQ(Job().Run(), BackupOutcome::kPlaced);
  // Count docs itself, plus 40 folders that each hold 3 level-two folders with one deeper folder
  // apiece: 1 + 40 × (1 + 6) = 281.
  EXPECT_EQ(Job().dir_list().size(), 1u + 40 * (1 + 3 * 2));
  EXPECT_EQ(std::set<std::string>(Job().file_list().begin(), Job().file_list().end()), written);
  // Every folder comes after its parent.
  for (size_t i = 1; i < Job().dir_list().size(); ++i) {
    const std::string& folder = Job().dir_list()[i];
    // The parent is found by cutting the path at its last '/'.
    const auto parent = std::find(Job().dir_list().begin(), Job().dir_list().end(),
                                  folder.substr(0, folder.find_last_of('/')));
    // The parent's index must be lower than the child's, which proves the listing is
    // breadth-first.
    EXPECT_LT(parent - Job().dir_list().begin(), static_cast<std::ptrdiff_t>(i)) << folder;
  }
}

TEST_F(BackupJobTest, RefusesWithoutSourcesTargetOrFiles) {
  struct Case {
    std::vector<std::string> sources;
    std::string target;
    const char* message;
    BackupOutcome outcome;
  } cases[] = {
      {{}, target.path(), "No source folders selected, use ADD", BackupOutcome::kRefused},
      {{source.path()}, "", "No target folder selected", BackupOutcome::kRefused},
      {{source.path()}, target / "missing", "Target folder does not exist. Use Browse.",
       BackupOutcome::kRefused},
      {{source.MakeFolder("empty")}, target.path(), "Empty  Folder: There are no files to archive",
       BackupOutcome::kEmpty},
  };
  for (const auto& c : cases) {
    settings.source_folders = c.sources;
    settings.target_path = c.target;
    // Messages are cleared for each case, so each case must produce exactly its own single
    // message.
    user.messages.clear();
    EXPECT_EQ(Job().Run(), c.outcome) << c.message;
    EXPECT_EQ(user.Texts(), std::vector<std::string>{c.message});
  }
  // After the last refused or empty run, the upload control stays off because no archive was made.
  EXPECT_FALSE(controls.upload_enabled);
  EXPECT_EQ(settings_saved, 1);  // the settings are saved once the checks have passed
}

TEST_F(BackupJobTest, NamesFollowTheDateAndCountOnTheSameDay) {
  source.Write("docs/a.txt", "alpha");
  // The stamp is day, month and two-digit year, each zero-padded.
  EXPECT_EQ(BackupJob::DateStamp(FakeEnvironment::LocalTime(2026, 12, 5)), "05-12-26");
  // The first run of the day has no number. Each later run on the same day adds a counter starting
  // at 0.
  for (const char* name : {"05-12-26-bak.all", "05-12-26-bak0.all", "05-12-26-bak1.all"}) {
    ASSERT_EQ(Job().Run(), BackupOutcome::kPlaced);
    EXPECT_EQ(Job().archive_path(), target / "05-12-26-bak/" + name);
  }
  // An archive kept locally in the program folder moves the working names on: the counter
  // restarts at 1 for them (ending at 2), and placement goes on counting from there.
  program.Write("05-12-26-bak.all", "kept");
  ASSERT_EQ(Job().Run(), BackupOutcome::kPlaced);
  // The counter reaches 3 because the working names took 1 and 2 before placement used 2.
  EXPECT_EQ(Job().name_counter(), 3);
  EXPECT_EQ(Job().archive_path(), target / "05-12-26-bak/05-12-26-bak2.all");
  EXPECT_TRUE(FileExists(program / "05-12-26-bak.all"));
  // The renumbered working file is gone after the run.
  EXPECT_FALSE(PathExists(program / "05-12-26-bak1.aio"));
}

TEST_F(BackupJobTest, ThisTimeOnlyLeavesTheSettingsUnsaved) {
  source.Write("docs/a.txt", "alpha");
  // With this flag set, the run still places an archive but skips the settings-save hook.
  Job().this_time_only = true;
  ASSERT_EQ(Job().Run(), BackupOutcome::kPlaced);
  EXPECT_EQ(settings_saved, 0);
}

TEST_F(BackupJobTest, CancelAnsweredYesPlacesNothingAndNoGoesOnWithEveryFile) {
  for (int i = 0; i < 4; ++i) source.Write("docs/f" + std::to_string(i), NoiseBytes(1000, i));
  // Cancel arrives while the second file is handled.
  progress.cancel_at = 8;
  // Answering yes to the cancel question ends the run.
  user.answers = {true};
  EXPECT_EQ(Job().Run(), BackupOutcome::kCancelled);
  EXPECT_EQ(user.questions, std::vector<std::string>{"Cancel Backup?"});
  // A cancelled run makes no dated folder in the target.
  EXPECT_FALSE(PathExists(target / "05-12-26-bak"));
  EXPECT_TRUE(LeftBesideTheLock(program.path()).empty());
  EXPECT_TRUE(Job().archive_path().empty());
  // The settings are freed again even after a cancel.
  EXPECT_EQ(controls.enabled_calls.back(), true);

  // The call count and the cancel flag are reset, so the second run gets its cancel at the same
  // call and asks the question again.
  progress.calls = 0;
  progress.ClearCancel();
  user.answers = {false};
  settings.ftp_host = "h", settings.ftp_user = "u", settings.ftp_password = "p";
  // The upload hook only runs when this flag is set and a host, user and password are given.
  Job().upload_after_backup = true;
  EXPECT_EQ(Job().Run(), BackupOutcome::kPlaced);
  // Each run asked the question once, so there are two questions in total.
  EXPECT_EQ(user.questions.size(), 2u);
  // Answering no lets the run go on, and all four files are archived.
  EXPECT_EQ(ArchiveReader(Job().archive_path()).Entries().size(), 4u);
  EXPECT_EQ(uploads, 1);
}

TEST_F(BackupJobTest, FreeSpaceCheckKeepsTheArchiveLocallyWithBothFigures) {
  source.Write("docs/a.txt", NoiseBytes(3000, 3));
  // Learn the archive's size from a first run, then give exactly that much room.
  ASSERT_EQ(Job().Run(), BackupOutcome::kPlaced);
  const int64_t size = FileSize(Job().archive_path());
  // With free space equal to the archive's size, the archive still fits, so equality passes.
  environment.free_bytes = size;
  ASSERT_EQ(Job().Run(), BackupOutcome::kPlaced);

  struct Case {
    int64_t free;
    std::string available;
  } cases[] = {{size - 1, std::to_string((size - 1) / 1024)}, {-1, "0"}};
  for (const auto& c : cases) {
    environment.free_bytes = c.free;
    user.messages.clear();
    ASSERT_EQ(Job().Run(), BackupOutcome::kKeptLocally);
    const std::string local = program / "05-12-26-bak.all";
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].kind, MessageKind::kNoSpace);
    // Both figures are whole kilobytes, and the message ends with the path of the archive kept in
    // the program folder.
    EXPECT_EQ(user.messages[0].text, "Insufficient space on target disk.\n" + c.available +
                                         "KB available - " + std::to_string(size / 1024) +
                                         "KB required.\n\nThe archive file can be found at \n" +
                                         local);
    EXPECT_EQ(Job().archive_path(), local);
    EXPECT_EQ(LeftBesideTheLock(program.path()).size(), 1u);  // only the archive stays
    // The kept archive is deleted so that the next case starts with an empty program folder.
    DeleteFile(local);
  }
  // Free space is asked for the target folder.
  EXPECT_EQ(environment.last_free_space_folder, target.path());
}

// An archive holds copies of private files: the working files, the archive and the dated
// folder made for it are for the owner only, whatever the umask.
TEST_F(BackupJobTest, EveryFileAndFolderTheRunMakesIsTheOwnersOnly) {
  testing::ScopedUmask umask(022);
  const std::string secret = source.Write("docs/secret.txt", "private");
  ::chmod(secret.c_str(), 0600);
  // Modes are OR-ed over every observation, so a looser mode at any moment would leave extra bits
  // set. The map keys show every name that appeared.
  std::map<std::string, int> working_modes;
  progress.each_time = [&] {
    for (const auto& entry : ListFolder(program.path())) {
      working_modes[entry.name] |= testing::ModeOf(program / entry.name);
    }
  };

  ASSERT_EQ(Job().Run(), BackupOutcome::kPlaced);
  EXPECT_EQ(working_modes, (std::map<std::string, int>{{"05-12-26-bak.aio", 0600},
                                                       {"05-12-26-bak.SSZ", 0600},
                                                       {"05-12-26-bak.dio", 0600},
                                                       {"tarnvel.lock", 0600},
                                                       {"05-12-26-bak.all", 0600}}));
  // The dated folder gets owner-only read, write and search rights.
  EXPECT_EQ(testing::ModeOf(target / "05-12-26-bak"), 0700);
  EXPECT_EQ(testing::ModeOf(Job().archive_path()), 0600);

  // Zero free bytes force the archive to stay in the program folder, and that copy must be
  // owner-only too.
  environment.free_bytes = 0;  // kept in the program folder instead
  ASSERT_EQ(Job().Run(), BackupOutcome::kKeptLocally);
  EXPECT_EQ(testing::ModeOf(Job().archive_path()), 0600);
}

TEST_F(BackupJobTest, SpecialFilesOversizedFilesAndFolderLinksAreLeftOut) {
  source.Write("docs/a.txt", "alpha");
  ASSERT_EQ(::mkfifo((source / "docs/pipe").c_str(), 0644), 0);
  // A link pointing back to the source would loop forever if it were followed.
  ASSERT_EQ(::symlink(source.path().c_str(), (source / "docs/loop").c_str()), 0);
  {
    FileStream big(source / "docs/big.bin", FileStream::Mode::kCreate);
    // This file is one byte past the largest size the job will archive.
    big.Truncate(kLargestArchivedFile + 1);  // sparse: nothing is really written
  }
  ASSERT_EQ(Job().Run(), BackupOutcome::kPlaced);
  // Only a.txt is archived.
  EXPECT_EQ(ArchiveReader(Job().archive_path()).Entries().size(), 1u);
  std::vector<std::string> log = Job().error_log();
  std::sort(log.begin(), log.end());
  // The pipe and the oversized file each get a logged reason, while the folder link is skipped
  // without a log line.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "Not backing up " + source / "docs/big.bin" + "... file size greater than 1GB",
                     "Not backing up " + source / "docs/pipe" + "... not a regular file"}));
  ASSERT_EQ(user.error_logs.size(), 1u);
  // The whole log is shown to the user once, unchanged.
  EXPECT_EQ(user.error_logs[0], Job().error_log());
}

TEST_F(BackupJobTest, NamesHoldingLineBreaksAreLeftOutAndTheArchiveStaysReadable) {
  // Catalogue lines end at CR or LF, so such a name would split its record.
  source.Write("docs/a.txt", "alpha");
  source.Write("docs/Icon\r", "icon");
  source.Write("docs/two\nlines.txt", "two");
  // Only the folder with the bad name is logged, so its files, even nested ones, are never listed.
  source.Write("docs/bad\r\nfolder/inside.txt", "inside");
  source.Write("docs/bad\r\nfolder/deeper/more.txt", "more");
  source.Write("docs/sub/b.txt", "beta");
  source.Write("odd\nsource/c.txt", "gamma");
  // A second source folder whose own name holds a line break is refused in the same way as a
  // subfolder.
  settings.source_folders.push_back(source / "odd\nsource");
  ASSERT_EQ(Job().Run(), BackupOutcome::kPlaced);
  std::vector<std::string> paths;
  for (const auto& entry : ArchiveReader(Job().archive_path()).Entries()) {
    paths.push_back(entry.path);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{source / "docs/a.txt", source / "docs/sub/b.txt"}));
  std::vector<std::string> log = Job().error_log();
  std::sort(log.begin(), log.end());
  const std::string reason = "... name holds a line break";
  // In the log, CR and LF are written as \x0d and \x0a escapes.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "Not backing up " + source / "docs/Icon\\x0d" + reason,
                     "Not backing up " + source / "docs/bad\\x0d\\x0afolder" + reason,
                     "Not backing up " + source / "docs/two\\x0alines.txt" + reason,
                     "Not backing up " + source / "odd\\x0asource" + reason}));
  ASSERT_EQ(user.error_logs.size(), 1u);
}

TEST_F(BackupJobTest, ASourceLeftOutForItsNameIsListedEvenWhenNothingIsLeftToArchive) {
  source.Write("odd\rsource/c.txt", "gamma");
  settings.source_folders = {source / "odd\rsource"};
  // The only source is refused, so nothing is left to archive.
  ASSERT_EQ(Job().Run(), BackupOutcome::kEmpty);
  // The log is still shown, even though the run ends as kEmpty.
  EXPECT_EQ(user.error_logs,
            (std::vector<std::vector<std::string>>{{"Not backing up " + source / "odd\\x0dsource" +
                                                    "... name holds a line break"}}));
}

TEST_F(BackupJobTest, AFileThatWouldOverflowTheDataSectionIsLeftOutWithAReason) {
  source.Write("docs/a.bin", NoiseBytes(5000, 4));
  source.Write("docs/sub/b.bin", NoiseBytes(5000, 5));
  // With the limit lowered to 7000, the first file's data fits and the second would push the
  // section past it. The log keeps its fixed 4GB wording.
  Job().data_section_limit = 7000;
  ASSERT_EQ(Job().Run(), BackupOutcome::kPlaced);
  ArchiveReader reader(Job().archive_path());
  const auto entries = reader.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(testing::ExpandEntry(Job().archive_path(), entries[0]), ReadFile(source / "docs/a.bin"));
  EXPECT_EQ(Job().error_log(), std::vector<std::string>{"Not backing up " + source / "docs/sub/b.bin" +
                                                       "... archive would grow past 4GB"});
}

TEST_F(BackupJobTest, AFailedAppendIsCutBackAndTheArchiveStaysReadable) {
  // Every write past 150 KB fails, as on a full disk.
  for (int i = 0; i < 4; ++i) {
    source.Write("docs/f" + std::to_string(i), NoiseBytes(60000, 10 + i));
  }
  testing::FaultyFileCalls limited;
  // Writes that would grow a file past 150000 bytes fail with EFBIG.
  limited.LimitFileSize(150000, EFBIG);
  BackupOutcome outcome;
  {
    // The faulty calls are installed only for the run, so the checks below read files normally.
    ScopedFileCalls installed(limited);
    outcome = Job().Run();
  }

  ASSERT_EQ(outcome, BackupOutcome::kPlaced);
  const auto entries = ArchiveReader(Job().archive_path()).Entries();
  // Two files fit below the limit, and the two whose appends failed are cut back out.
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& entry : entries) EXPECT_EQ(testing::ExpandEntry(Job().archive_path(), entry), ReadFile(entry.path));
  EXPECT_EQ(Job().error_log().size(), 2u);
  // Each line names the file, then the system's reason.
  const std::string reason = std::string("\n") + std::strerror(EFBIG);
  for (const auto& line : Job().error_log()) {
    // rfind at position 0 checks that the line starts with the prefix.
    EXPECT_EQ(line.rfind("Failed to backup " + source.path(), 0), 0u) << line;
    EXPECT_TRUE(line.ends_with(reason)) << line;
  }
  // Even after failures, no working file is left behind.
  EXPECT_TRUE(LeftBesideTheLock(program.path()).empty());
}

TEST_F(BackupJobTest, AnExceptionMidRunStillRemovesTheWorkingFiles) {
  source.Write("docs/a.txt", "alpha");
  // A folder where the completed data file must go makes the run fail after assembly.
  program.Write("05-12-26-bak.SSZ/blocker", "x");
  EXPECT_ANY_THROW(Job().Run());
  EXPECT_FALSE(PathExists(program / "05-12-26-bak.aio"));
  EXPECT_FALSE(PathExists(program / "05-12-26-bak.dio"));
  EXPECT_FALSE(PathExists(program / "05-12-26-bak.all"));
  // The settings are freed even when the run throws.
  EXPECT_EQ(controls.enabled_calls.back(), true);
}

TEST_F(BackupJobTest, MakeFolderPathWarnsForEachFolderItCannotMake) {
  const std::string blocker = target.Write("file", "x");
  // blocker is a plain file, so the job warns for it and for blocker/inner, then stops without a
  // warning for leaf.
  Job().MakeFolderPath(blocker + "/inner/leaf");
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"Cannot create directory " + blocker,
                                                    "Cannot create directory " + blocker + "/inner"}));
  // Missing levels are made one by one until the full path exists.
  Job().MakeFolderPath(target / "x/y/z");
  EXPECT_TRUE(FolderExists(target / "x/y/z"));
}

TEST_F(BackupJobTest, ADatedFolderThatCannotBeMadeKeepsTheArchiveLocally) {
  source.Write("docs/a.txt", "alpha");
  // A file already holds the dated folder's name, so that folder cannot be made.
  target.Write("05-12-26-bak", "a file where the dated folder goes");
  ASSERT_EQ(Job().Run(), BackupOutcome::kKeptLocally);
  const std::string local = program / "05-12-26-bak.all";
  ASSERT_EQ(user.messages.size(), 1u);
  // A failed copy is reported with the same message kind as a lack of space.
  EXPECT_EQ(user.messages[0].kind, MessageKind::kNoSpace);
  EXPECT_EQ(user.messages[0].text,
            "Unable to copy archive to target folder\n\nThe archive file can be found at \n" +
                local);
  EXPECT_EQ(Job().archive_path(), local);
  EXPECT_EQ(ArchiveReader(local).Entries().size(), 1u);
  // The file in the way is left untouched.
  EXPECT_EQ(ReadFile(target / "05-12-26-bak"), "a file where the dated folder goes");
}

}  // namespace
}  // namespace tarnvel
