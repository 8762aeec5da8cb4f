// Restore, Verify and Find in Files report their bytes: each file they handle by name, the
// bytes within a large file as they stream, and at the end every byte of the files they took.

#include <gtest/gtest.h>


#include "maintenance/archive_maintenance.h"
#include "maintenance/archive_verifier.h"
#include "maintenance/find_in_files.h"
#include "maintenance/fixture_archives.h"
#include "support/byte_recording_progress.h"
#include "support/noise_bytes.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::FixtureEntry;
using testing::NoiseBytes;
using testing::TestFolder;

TEST(ByteReports, RestoreVerifyAndFindInFilesNameEachFileAndCountEveryByte) {
  TestFolder folder;
  const std::vector<FixtureEntry> files = {
      {"/d/small.txt", "needle in a small file"},
      {"/d/large.bin", NoiseBytes(2000000)},  // streams in many pieces
      {"/d/empty", ""},
  };
  const int64_t total = 22 + 2000000;
  const struct {
    const char* name;
    Generation generation;
    std::function<void(ArchiveMaintenance&, Progress&)> run;
    std::vector<std::string> files_named;
  } cases[] = {
      {"restore", Generation::k3,
       [&](ArchiveMaintenance& window, Progress&) {
         window.SelectAll1Click();
         window.RestoreSelected(folder / "out");
       },
       {folder / "out/d/small.txt", folder / "out/d/large.bin", folder / "out/d/empty"}},
      {"verify", Generation::k2,
       [](ArchiveMaintenance& window, Progress& progress) {
         ArchiveVerifier(window.catalogue(), progress).Run();
       },
       {"/d/small.txt", "/d/large.bin", "/d/empty"}},
      {"find in files", Generation::k3,
       [](ArchiveMaintenance& window, Progress& progress) {
         testing::ScriptedUser answers;
         FindInFiles(window, answers, progress).SearchBtnClick("no such text", "");
       },
       {"/d/small.txt", "/d/large.bin", "/d/empty"}},
  };
  for (const auto& c : cases) {
    const std::string archive = testing::MakeArchive(folder / "b.all", c.generation, files);
    testing::ScriptedUser user;
    testing::ByteRecordingProgress progress;
    // Every report is drawn: each read of the clock is a second later.
    std::chrono::steady_clock::time_point now{};
    progress.byte_meter().SetClock([&] { return now += std::chrono::seconds(1); });
    ArchiveMaintenance window(user, progress);
    ASSERT_TRUE(window.OpenArchive(archive)) << c.name;
    c.run(window, progress);

    EXPECT_EQ(progress.FilesReported(), c.files_named) << c.name;
    ASSERT_FALSE(progress.byte_reports.empty()) << c.name;
    EXPECT_EQ(progress.byte_reports.back().bytes_done, total) << c.name;
    EXPECT_EQ(progress.byte_reports.back().bytes_total, total) << c.name;
    EXPECT_EQ(progress.bytes_cleared, 1) << c.name;
    int reports_inside_large_file = 0;
    for (const auto& report : progress.byte_reports) {
      if (report.bytes_done > 22 && report.bytes_done < total) ++reports_inside_large_file;
    }
    EXPECT_GE(reports_inside_large_file, 3) << c.name;
  }
}

}  // namespace
}  // namespace tarnvel
