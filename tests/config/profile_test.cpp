// Profiles: line rules, round trip, and what a failed open leaves.

#include <gtest/gtest.h>

#include "config/profile.h"
#include "config/source_folders.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::ReadFile;
using testing::ScriptedUser;
using testing::TestFolder;

// Every field the profile tests check gets a distinct old value, so each test can see which fields
// an open changes. ftp_password is a field that profiles do not hold.
Settings Current() {
  Settings settings;
  settings.target_path = "/old/target";
  settings.ftp_folder = "/old/ftp";
  settings.source_folders = {"/old/a", "/old/b"};
  settings.ftp_password = "kept";
  return settings;
}

// Profile format: target path, FTP folder, then each source folder, every line ended by CR LF.
// Sources are written in stored order with duplicates kept, not sorted.
TEST(Profile, SavedFileIsTargetFolderThenSourcesWithCrLf) {
  TestFolder folder;
  Settings settings = Current();
  settings.source_folders = {"/z", "/a", "/z"};
  SaveProfile(settings, folder / "p.tvp");
  EXPECT_EQ(ReadFile(folder / "p.tvp"), "/old/target\r\n/old/ftp\r\n/z\r\n/a\r\n/z\r\n");
}

// A round trip restores the target, an empty FTP folder and an unsorted list with a duplicate,
// while ftp_password keeps its value from before the open.
TEST(Profile, SaveAndOpenGiveTheSameTargetFolderAndSourceOrder) {
  TestFolder folder;
  Settings saved;
  saved.target_path = "/t";
  saved.ftp_folder = "";
  saved.source_folders = {"/s/3", "/s/1", "/s/2", "/s/1"};
  SaveProfile(saved, folder / "p.tvp");
  Settings opened = Current();
  OpenProfile(opened, folder / "p.tvp");
  EXPECT_EQ(opened.target_path, saved.target_path);
  EXPECT_EQ(opened.ftp_folder, saved.ftp_folder);
  EXPECT_EQ(opened.source_folders, saved.source_folders);
  EXPECT_EQ(opened.ftp_password, "kept");
}

TEST(Profile, TwoLinesSetTargetAndFolderAndLeaveNoSources) {
  TestFolder folder;
  // Accepted line endings are CR LF, bare LF and bare CR, and a last line may have no ending.
  for (const std::string text : {"/t\r\n/f\r\n", "/t\n/f", "/t\r/f\r"}) {
    folder.Write("p.tvp", text);
    Settings settings = Current();
    OpenProfile(settings, folder / "p.tvp");
    EXPECT_EQ(settings.target_path, "/t");
    EXPECT_EQ(settings.ftp_folder, "/f");
    EXPECT_TRUE(settings.source_folders.empty());
  }
}

// One line is a failure, but by then the open has emptied the source list and set the target.
// Callers therefore see a partly changed Settings after the exception, with only the FTP folder
// left as it was.
TEST(Profile, OneLineFailsWithSourcesEmptiedAndTargetSet) {
  TestFolder folder;
  folder.Write("p.tvp", "/new/target\r\n");
  Settings settings = Current();
  EXPECT_THROW(OpenProfile(settings, folder / "p.tvp"), std::runtime_error);
  EXPECT_TRUE(settings.source_folders.empty());
  EXPECT_EQ(settings.target_path, "/new/target");
  EXPECT_EQ(settings.ftp_folder, "/old/ftp");
}

// For an empty file, a missing one and a folder, the error names the path. The sources are emptied
// even when nothing can be read, while the target and FTP folder keep their old values.
TEST(Profile, EmptyMissingOrUnreadableFileFailsWithTargetUnchanged) {
  TestFolder folder;
  folder.Write("empty.tvp", "");
  folder.MakeFolder("folder.tvp");
  for (const std::string name : {"empty.tvp", "missing.tvp", "folder.tvp"}) {
    Settings settings = Current();
    try {
      OpenProfile(settings, folder / name);
      ADD_FAILURE() << name << " opened";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(folder / name), std::string::npos) << error.what();
    }
    EXPECT_TRUE(settings.source_folders.empty());
    EXPECT_EQ(settings.target_path, "/old/target");
    EXPECT_EQ(settings.ftp_folder, "/old/ftp");
  }
}

// A source containing LF cannot be written as one line, so SaveProfile throws, leaving the
// previous p.tvp unchanged and no other file beside it.
TEST(Profile, ALineBreakInsideATextIsRefusedAndTheOldFileKept) {
  TestFolder folder;
  folder.Write("p.tvp", "/t\r\n/f\r\n");
  Settings settings = Current();
  settings.source_folders.push_back("/a\nb");
  EXPECT_THROW(SaveProfile(settings, folder / "p.tvp"), std::runtime_error);
  EXPECT_EQ(ReadFile(folder / "p.tvp"), "/t\r\n/f\r\n");
  EXPECT_EQ(ListFolder(folder.path()).size(), 1u);
}

// Traced: "/A/" becomes "/A", "/a" stays separate because comparison is case-sensitive, the second
// "/A" is dropped, "/c//" loses both slashes and "/" stays. The list ends up sorted by byte value,
// so "/" comes first and "/A" before "/a". A relative name is prefixed with CurrentFolder(), which
// must therefore end in a separator.
TEST(SourceFolders, AddMakesAbsoluteDropsTrailingSlashSortsAndDropsDuplicates) {
  std::vector<std::string> folders = {"/b"};
  AddSourceFolder(folders, "/A/");
  AddSourceFolder(folders, "/a");  // another folder on a file system that tells cases apart
  AddSourceFolder(folders, "/A");  // the same folder again
  AddSourceFolder(folders, "/c//");
  AddSourceFolder(folders, "/");
  EXPECT_EQ(folders, (std::vector<std::string>{"/", "/A", "/a", "/b", "/c"}));
  AddSourceFolder(folders, "relative");
  EXPECT_EQ(std::count(folders.begin(), folders.end(), CurrentFolder() + "relative"), 1);
}

}  // namespace
}  // namespace tarnvel
