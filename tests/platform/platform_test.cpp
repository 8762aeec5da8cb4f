/*
 * Exercises the platform layer on real files in a throwaway folder: path string helpers, packing
 * of local times into 32-bit DOS times, mapping DOS attribute bits onto Linux mode bits and dot
 * names, folder listings that sort links and special files apart, and a private temporary folder.
 * Each test makes its own TestFolder, so tests share no files and need no order.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "platform/attributes.h"
#include "platform/dos_time.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/temp_folder.h"
#include "support/fake_environment.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::FakeEnvironment;
using testing::TestFolder;

// Only the part after the last dot of the last component is replaced, so the dot in a folder name
// is left alone, "a.tar.gz" keeps ".tar", and a name with no dot just gets the extension appended.
TEST(Paths, ChangeExtensionReplacesOnlyTheLastComponentsExtension) {
  struct Case {
    const char* path;
    const char* extension;
    const char* expected;
  } cases[] = {
      {"/tmp/~~temp~~.tmp", ".SSZ", "/tmp/~~temp~~.SSZ"},
      {"/p/05-12-26-bak.aio", ".dio", "/p/05-12-26-bak.dio"},
      {"/p/noext", ".SSZ", "/p/noext.SSZ"},
      {"/dotted.folder/name", ".aio", "/dotted.folder/name.aio"},
      {"a.tar.gz", ".x", "a.tar.x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeExtension(c.path, c.extension), c.expected);
  EXPECT_EQ(FileNamePart("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(FolderPart("/a/b/c.txt"), "/a/b/");
  EXPECT_EQ(JoinPath("/", "x"), "/x");
  // Every trailing slash goes, not just one.
  EXPECT_EQ(WithoutTrailingSlash("/a/b//"), "/a/b");
}

TEST(DosTime, PacksLocalTimeAndRefusesWhatItCannotHold) {
  // The date fills the high 16 bits (years from 1980, month, day) and the time the low 16 (hour,
  // minute, seconds halved, so 20 is stored as 10); years before 1980 or after 2107 do not fit the
  // 7-bit year and give -1.
  EXPECT_EQ(PackDosTime({2007, 3, 14, 9, 30, 20}), 913198026);
  EXPECT_EQ(PackDosTime({1979, 12, 31, 23, 59, 58}), -1);
  EXPECT_EQ(PackDosTime({2108, 1, 1, 0, 0, 0}), -1);
  CivilTime back;
  ASSERT_TRUE(UnpackDosTime(913198026, &back));
  EXPECT_EQ(back.year, 2007);
  EXPECT_EQ(back.second, 20);
  EXPECT_FALSE(UnpackDosTime(-1, &back));
  EXPECT_FALSE(UnpackDosTime(0, &back));  // month 0 is no date

  // Round trip through a file's own time, at two-second resolution.
  TestFolder folder;
  const std::string file = folder.Write("f", "x");
  const int32_t packed = DosTimeFromUnix(FakeEnvironment::LocalTime(2044, 6, 1, 13, 5, 7));
  // 2044 is 64 years past 1980, which sets the top bit of the year field and so of the int32, so a
  // negative value is not by itself a refusal.
  EXPECT_LT(packed, 0);  // from 2044 on the top bit is set, yet it is a real time
  ASSERT_TRUE(SetFileDosTime(file, packed));
  EXPECT_EQ(FileDosTime(file), packed);
  EXPECT_FALSE(SetFileDosTime(file, -1));
}

TEST(Attributes, MapOntoWhatLinuxFilesHave) {
  TestFolder folder;
  const std::string plain = folder.Write("plain", "x");
  const std::string hidden = folder.Write(".hidden", "x");
  // Every regular file reports the archive bit; hidden comes from the leading dot of the name, not
  // from any mode bit.
  EXPECT_EQ(GetFileAttributes(plain), kAttrArchive);
  EXPECT_EQ(GetFileAttributes(hidden), kAttrArchive | kAttrHidden);
  EXPECT_EQ(GetFileAttributes(folder.path()), kAttrDirectory);
  EXPECT_EQ(GetFileAttributes(folder / "missing"), -1);

  ::chmod(plain.c_str(), 0664);
  // Read-only clears the write bits of owner, group and others (0664 becomes 0444); the system bit
  // has no Linux counterpart and is not reported back.
  ASSERT_TRUE(SetFileAttributes(plain, kAttrReadOnly | kAttrSystem));
  struct stat st {};
  ::stat(plain.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(GetFileAttributes(plain), kAttrArchive | kAttrReadOnly);
  ASSERT_TRUE(SetFileAttributes(plain, kAttrArchive));
  ::stat(plain.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0644u);  // only the owner gets write back
}

TEST(FileSystem, ListingTellsFilesFoldersLinksAndSpecialFilesApart) {
  TestFolder folder;
  folder.Write("file", "12345");
  folder.MakeFolder("sub");
  ::symlink((folder / "sub").c_str(), (folder / "sublink").c_str());
  ::symlink((folder / "file").c_str(), (folder / "filelink").c_str());
  ::symlink((folder / "gone").c_str(), (folder / "dangling").c_str());
  ::mkfifo((folder / "fifo").c_str(), 0600);
  std::map<std::string, FolderEntry::Kind> kinds;
  for (const auto& entry : ListFolder(folder.path())) kinds[entry.name] = entry.kind;
  using Kind = FolderEntry::Kind;
  EXPECT_EQ(kinds, (std::map<std::string, Kind>{{"file", Kind::kFile},
                                                {"sub", Kind::kFolder},
                                                {"sublink", Kind::kFolderLink},
                                                {"filelink", Kind::kFile},
                                                {"dangling", Kind::kBroken},
                                                {"fifo", Kind::kSpecial}}));
  // The FIFO is refused rather than opened, since opening it would wait for a writer.
  EXPECT_FALSE(CopyFile(folder / "fifo", folder / "copy"));  // never blocks on a FIFO
  EXPECT_FALSE(PathExists(folder / "copy"));
  // A missing folder lists as empty here; ListReadableFolder is the call that tells the two apart.
  EXPECT_TRUE(ListFolder(folder / "missing").empty());
}

TEST(FileSystem, AReadableListingTellsAnEmptyFolderFromOneThatCannotBeRead) {
  TestFolder folder;
  folder.MakeFolder("empty");
  folder.Write("file", "x");
  EXPECT_TRUE(ListReadableFolder(folder / "empty").empty());
  EXPECT_EQ(ListReadableFolder(folder.path()).size(), 2u);
  // A missing path and a regular file both throw, and the FileError carries the path asked for and
  // a nonzero errno.
  for (const std::string& unreadable : {folder / "missing", folder / "file"}) {
    try {
      ListReadableFolder(unreadable);
      ADD_FAILURE() << unreadable << " was listed";
    } catch (const FileError& error) {
      EXPECT_EQ(error.path(), unreadable);
      EXPECT_NE(error.error_number(), 0);
    }
  }
}

TEST(TempFolder, IsPrivateAndGoesWithEverythingInIt) {
  std::string path;
  {
    TempFolder temp;
    path = temp.path();
    testing::WriteFile(temp.File("~~temp~~.tmp"), "x");
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Only the owner may read or enter the folder, and leaving the scope removes it even with a
    // file still inside.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  EXPECT_FALSE(PathExists(path));
}

}  // namespace
}  // namespace tarnvel
