// Archives and everything made from them hold the content of private files: rewritten
// archives, preview copies and self-extracting executables are for their owner only, whatever
// the umask.

#include <gtest/gtest.h>

#include "maintenance/archive_maintenance.h"
#include "maintenance/fixture_archives.h"
#include "maintenance/self_extractor.h"
#include "platform/paths.h"
#include "support/file_modes.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::MakeArchive;
using testing::ModeOf;
using testing::ScopedUmask;
using testing::ScriptedUser;
using testing::TestFolder;

TEST(PrivateFiles, RewrittenArchivesPreviewCopiesAndExecutablesAreTheOwnersOnly) {
  // A umask of 022 would leave new files at 0644 and folders at 0755, so each owner-only mode
  // checked below must come from the code setting it, not from the umask.
  ScopedUmask umask(022);
  TestFolder folder;
  MakeArchive(folder / "in.all", Generation::k3,
              {{"/d/secret.txt", "private"}, {"/d/other.txt", "more"}});
  ScriptedUser user;
  SilentProgress progress;
  ArchiveMaintenance window(user, progress);
  ASSERT_TRUE(window.OpenArchive(folder / "in.all"));

  // Only the first entry is selected, so the saved archive is a rewrite of part of the catalogue
  // rather than a copy of the file.
  window.SelectEntries({0});
  ASSERT_TRUE(window.SaveSelectedAs(folder / "saved.all"));
  EXPECT_EQ(ModeOf(folder / "saved.all"), 0600);

  window.SelectEntries({0});
  window.PreviewSelected();
  // On failure, the user's message texts show why no preview copy was made.
  ASSERT_EQ(window.TempFiles().size(), 1u) << ::testing::PrintToString(user.Texts());
  EXPECT_EQ(ModeOf(window.TempFiles()[0]), 0600);
  // The preview copy's folder must be 0700 as well, so other users cannot list or enter it.
  EXPECT_EQ(ModeOf(WithoutTrailingSlash(FolderPart(window.TempFiles()[0]))), 0700);
  window.FormClose();

  const std::string program_folder = std::string(TARNVEL_BINARY_DIR) + "/";
  ASSERT_EQ(SelfExtractor(program_folder, user, progress).Create(folder / "in.all"),
            SelfExtractorOutcome::kCreated);
  // The executable takes the archive's name with ".exe" and is 0700, so only its owner can run or
  // read it.
  EXPECT_EQ(ModeOf(folder / "in.exe"), 0700);
}

}  // namespace
}  // namespace tarnvel
