/*
 * Tests how the program folder is picked. UserProgramFolder builds a per-user data folder from a
 * data-home value and a home value. ChooseProgramFolder prefers an explicitly given folder, then a
 * writable executable folder, then that user folder, which it creates with private modes. A
 * failure to create the user folder comes back in notices, carrying the path and the system's
 * error text.
 */
#include "config/program_folder_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/file_system.h"
#include "platform/program_folder.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::TestFolder;

// Returns -1 for a missing path, so a folder that was never made fails the mode checks with a
// mismatch instead of a stat error.
int Mode(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 07777);
}

// The data home is used only when it is non-empty and absolute, and a trailing slash is tolerated.
// Otherwise home plus .local/share is used, and an empty or relative home yields an empty string.
TEST(ProgramFolderChoice, TheUsersFolderFollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg_data_home;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/data/me", "/home/me", "/data/me/tarnvel/"},
      {"/data/me/", "/home/me", "/data/me/tarnvel/"},
      {"", "/home/me", "/home/me/.local/share/tarnvel/"},
      {"relative/data", "/home/me", "/home/me/.local/share/tarnvel/"},  // not absolute: ignored
      {"", "", ""},
      {"", "relative", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UserProgramFolder(c.xdg_data_home, c.home), c.expected) << c.xdg_data_home;
  }
}

// The user folder is passed in but must not be created when the executable folder is writable.
TEST(ProgramFolderChoice, AWritableExecutableFolderIsTheProgramFolder) {
  TestFolder executable, data;
  const auto choice = ChooseProgramFolder(std::nullopt, executable.path(), data / "tarnvel/");
  EXPECT_EQ(choice.folder, executable.path());
  EXPECT_TRUE(choice.notices.empty());
  EXPECT_FALSE(PathExists(data / "tarnvel"));
}

// The folder "unwritable/" is never created, so it is not writable and the choice falls to the
// user folder. The missing parents home/.local get mode 0700 as well as the final folder.
TEST(ProgramFolderChoice, OtherwiseTheUsersOwnFolderIsMadePrivate) {
  TestFolder folder;
  const std::string user_folder = folder / "home/.local/share/tarnvel/";
  const auto choice = ChooseProgramFolder(std::nullopt, folder / "unwritable/", user_folder);
  EXPECT_EQ(choice.folder, user_folder);
  EXPECT_TRUE(choice.notices.empty());
  EXPECT_EQ(Mode(user_folder), 0700);
  EXPECT_EQ(Mode(folder / "home/.local"), 0700);
  EXPECT_TRUE(FolderIsWritable(user_folder));
}

// A given relative folder is made absolute against CurrentFolder() and gets a trailing slash, but
// it is not created on disk at choice time.
TEST(ProgramFolderChoice, AChosenFolderWinsAndIsMadeAbsolute) {
  TestFolder executable;
  const auto choice = ChooseProgramFolder(std::string("relative/place"), executable.path(), "");
  EXPECT_EQ(choice.folder, CurrentFolder() + "relative/place/");
  EXPECT_FALSE(PathExists(CurrentFolder() + "relative"));
}

// A plain file named home blocks creating home/tarnvel/, so exactly one notice names that path and
// carries the system text "Not a directory".
TEST(ProgramFolderChoice, AUserFolderThatCannotBeMadeIsReportedWithItsPath) {
  TestFolder folder;
  folder.Write("home", "a file where the home folder should be");
  const auto choice =
      ChooseProgramFolder(std::nullopt, folder / "unwritable/", folder / "home/tarnvel/");
  ASSERT_EQ(choice.notices.size(), 1u);
  EXPECT_NE(choice.notices[0].find(folder / "home"), std::string::npos) << choice.notices[0];
  EXPECT_NE(choice.notices[0].find("Not a directory"), std::string::npos) << choice.notices[0];
}

}  // namespace
}  // namespace tarnvel
