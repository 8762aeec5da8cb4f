/*
 * Checks PlaceArchive and RemoveLeftoverWorkingFiles. PlaceArchive puts a finished archive into
 * the target folder under a free name and leaves the files already there unchanged.
 * RemoveLeftoverWorkingFiles deletes leftover working files from the program folder and returns
 * lines for them, four in this case.
 */
#include "backup/archive_placement.h"

#include <gtest/gtest.h>

#include "backup/leftover_working_files.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::ReadFile;
using testing::TestFolder;

TEST(ArchivePlacement, TakesTheNextFreeNameAndLeavesWhatOthersPlacedUntouched) {
  TestFolder local, dated;
  const std::string archive = local.Write("run.all", "the new archive");
  dated.Write("day.all", "placed by another run");
  dated.Write("day0.all", "placed by a third run");
  int counter = 0;
  // The preferred day.all is taken, and so is the generator's first name, day0.all, so the archive
  // lands at day1.all with the counter having passed 0.
  const std::string placed = PlaceArchive(archive, dated.path(), dated / "day.all", [&] {
    return dated / ("day" + std::to_string(counter++) + ".all");
  });
  EXPECT_EQ(placed, dated / "day1.all");
  EXPECT_EQ(ReadFile(placed), "the new archive");
  EXPECT_EQ(ReadFile(dated / "day.all"), "placed by another run");
  EXPECT_EQ(ReadFile(dated / "day0.all"), "placed by a third run");
  EXPECT_EQ(ListFolder(dated.path()).size(), 3u);  // no temporary left beside them
  EXPECT_TRUE(FileExists(archive));                // the caller removes the local copy
}

TEST(LeftoverWorkingFiles, OnlyWorkingNamesGoAndAKeptArchiveStays) {
  TestFolder program;
  // Of the two .all archives only 01-02-26-bak3.all is removed, while 01-02-26-bak7.all stays.
  // notes.aio, 01-02-26-bak.aio.txt and the lock file also stay.
  for (const char* name : {"01-02-26-bak.aio", "01-02-26-bak3.SSZ", "01-02-26-bak3.dio",
                           "01-02-26-bak3.all", "01-02-26-bak7.all", "notes.aio",
                           "01-02-26-bak.aio.txt", "tarnvel.lock"}) {
    program.Write(name, "x");
  }
  const auto lines = RemoveLeftoverWorkingFiles(program.path());
  EXPECT_EQ(lines.size(), 4u);
  for (const char* gone : {"01-02-26-bak.aio", "01-02-26-bak3.SSZ", "01-02-26-bak3.dio",
                           "01-02-26-bak3.all"}) {
    EXPECT_FALSE(PathExists(program / gone)) << gone;
  }
  for (const char* kept : {"01-02-26-bak7.all", "notes.aio", "01-02-26-bak.aio.txt",
                           "tarnvel.lock"}) {
    EXPECT_TRUE(FileExists(program / kept)) << kept;
  }
}

}  // namespace
}  // namespace tarnvel
