// Restore and preview through the maintenance core: both destinations, every generation,
// dates and attributes, Windows-made paths, and the mended faults (paths that would escape
// the chosen folder, fixed temporary names, damaged streams).

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "maintenance/archive_maintenance.h"
#include "maintenance/fixture_archives.h"
#include "platform/attributes.h"
#include "platform/dos_time.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/noise_bytes.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::FixtureEntry;
using testing::MakeArchive;
using testing::ReadFile;
using testing::ScriptedUser;
using testing::TestFolder;

// Names of the entries of a folder (without "." and "..").
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : ListFolder(folder)) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

class RestoreTest : public ::testing::Test {
 protected:
  TestFolder folder;
  ScriptedUser user;
  SilentProgress progress;
  ArchiveMaintenance window{user, progress};
};

TEST_F(RestoreTest, EveryGenerationRestoresBelowAChosenFolder) {
  const std::vector<FixtureEntry> files = {
      {folder / "src/Data/Mail/x.txt", "mail body"},
      {folder / "src/Data/y.txt", std::string(70000, 'y')},  // more than one buffer
      {folder / "src/empty", ""},
  };
  for (const Generation generation : {Generation::k1, Generation::k2, Generation::k3}) {
    const std::string out = folder.MakeFolder("out" + std::to_string(static_cast<int>(generation)));
    ASSERT_TRUE(window.OpenArchive(MakeArchive(folder / "r.all", generation, files)));
    window.SelectAll1Click();
    const RestoreResult result = window.RestoreSelected(out);
    EXPECT_TRUE(result.failed.empty());
    EXPECT_EQ(user.Texts().back(), "Restore Complete");
    for (const auto& file : files) {
      // The leading "/" goes: the whole stored path lands below the chosen folder.
      EXPECT_EQ(ReadFile(out + file.path), file.content) << file.path;
    }
    EXPECT_EQ(window.RestoreFolder(), out);
    // Generations 2 and 3 clear the selection afterwards; generation 1 keeps it.
    EXPECT_EQ(window.view().SelectedCount(), generation == Generation::k1 ? 3 : 0);
    EXPECT_EQ(window.view().SortColumn(), kColumnId);
    EXPECT_TRUE(window.view().SortInverted());
  }
  EXPECT_EQ(user.Texts(), std::vector<std::string>(3, "Restore Complete"));
}

TEST_F(RestoreTest, OriginalPlaceReplacesTheFileWithDateAndReadOnly) {
  const std::string original = folder.Write("home/doc/report.doc", "old text");
  const std::string neighbour = folder.Write("home/doc/report.aio", "a user file");
  const std::string other = folder / "home/new/sub/made.txt";
  const int32_t date = PackDosTime({2007, 3, 14, 9, 30, 20});
  MakeArchive(folder / "g3.all", Generation::k3,
              {{original, "new text", 33, date}, {other, "made", 32, -1}});
  ASSERT_TRUE(window.OpenArchive(folder / "g3.all"));
  window.SelectAll1Click();
  const RestoreResult result = window.RestoreSelected("");
  EXPECT_EQ(result.restored, (std::vector<std::string>{original, other}));
  EXPECT_EQ(ReadFile(original), "new text");
  EXPECT_EQ(FileDosTime(original), date);
  EXPECT_EQ(GetFileAttributes(original) & kAttrReadOnly, kAttrReadOnly);
  EXPECT_EQ(ReadFile(neighbour), "a user file");  // no fixed working name was used
  EXPECT_EQ(Names(folder / "home/doc"), (std::vector<std::string>{"report.aio", "report.doc"}));
  EXPECT_EQ(ReadFile(other), "made");  // its folders were made; no date to set
  EXPECT_EQ(GetFileAttributes(other) & kAttrReadOnly, 0);

  // Restoring again over the now read-only file replaces it once more, without looping.
  window.SelectAll1Click();
  const RestoreResult again = window.RestoreSelected("");
  EXPECT_TRUE(again.failed.empty());
  EXPECT_EQ(ReadFile(original), "new text");
}

TEST_F(RestoreTest, NamesMadeHereThatAreNotUtf8KeepTheirBytes) {
  const std::string latin1 = folder.Write("home/caf\xe9.txt", "old");
  MakeArchive(folder / "n.all", Generation::k3, {{latin1, "new"}});
  ASSERT_TRUE(window.OpenArchive(folder / "n.all"));
  for (const std::string& place : {std::string(), folder.MakeFolder("out")}) {
    window.SelectAll1Click();
    const RestoreResult result = window.RestoreSelected(place);
    const std::string written =
        place.empty() ? latin1 : WithTrailingSlash(place) + latin1.substr(1);
    EXPECT_EQ(result.restored, std::vector<std::string>{written});
    EXPECT_EQ(ReadFile(written), "new");
  }
  EXPECT_EQ(Names(folder / "home"), std::vector<std::string>{"caf\xe9.txt"});
}

TEST_F(RestoreTest, WindowsPathsLandBelowTheChosenFolderWithTheRootStripped) {
  const std::string out = folder.MakeFolder("E");
  MakeArchive(folder / "w.all", Generation::k3,
              {{"C:\\Data\\Mail\\x.txt", "x"},
               {"\\\\server\\share\\d\\y.txt", "y"},
               {std::string("C:\\Daten\\M\xfc") + "ller\\\x80.txt", "euro"}});
  ASSERT_TRUE(window.OpenArchive(folder / "w.all"));
  EXPECT_EQ(window.view().Cell(2, 0), "\xe2\x82\xac.txt");
  EXPECT_EQ(window.view().Cell(2, 6), "C:\\Daten\\M\xc3\xbcller\\");
  window.SelectAll1Click();
  EXPECT_TRUE(window.RestoreSelected(out).failed.empty());
  EXPECT_EQ(ReadFile(out + "/Data/Mail/x.txt"), "x");
  EXPECT_EQ(ReadFile(out + "/server/share/d/y.txt"), "y");
  EXPECT_EQ(ReadFile(out + "/Daten/M\xc3\xbcller/\xe2\x82\xac.txt"), "euro");

  // They have no original place here: each fails with its message and nothing is written.
  user.messages.clear();
  window.SelectAll1Click();
  const RestoreResult original = window.RestoreSelected("");
  EXPECT_TRUE(original.restored.empty());
  const std::string kNoPlace = "a path made on Windows has no original place here";
  EXPECT_EQ(user.Texts(),
            (std::vector<std::string>{
                "File C:\\Data\\Mail\\x.txt not created\n" + kNoPlace,
                "File \\\\server\\share\\d\\y.txt not created\n" + kNoPlace,
                "File C:\\Daten\\M\xc3\xbcller\\\xe2\x82\xac.txt not created\n" + kNoPlace,
                "Restore Complete\n3 file(s) not restored:\nC:\\Data\\Mail\\x.txt\n"
                "\\\\server\\share\\d\\y.txt\nC:\\Daten\\M\xc3\xbcller\\\xe2\x82\xac.txt"}));
}

TEST_F(RestoreTest, PathsThatWouldEscapeTheFolderAreRefusedAndTheOthersGoOn) {
  const std::string out = folder.MakeFolder("out");
  const std::vector<FixtureEntry> files = {
      {"/a/../../escaped.txt", "bad"},
      {"C:\\x\\..\\..\\win.txt", "bad"},
      {"/a/good.txt", "good"},
      {"/a/..", "bad"},
      {"C:\\a\\b/../../../c.txt", "bad"},
      {std::string("/a/nul\0name", 11), "bad"},
      {"relative/r.txt", "relative"},
  };
  for (const Generation generation : {Generation::k1, Generation::k3}) {
    user.messages.clear();
    ASSERT_TRUE(window.OpenArchive(MakeArchive(folder / "e.all", generation, files)));
    window.SelectAll1Click();
    const RestoreResult result = window.RestoreSelected(out + "/in");
    EXPECT_EQ(result.restored,
              (std::vector<std::string>{out + "/in/a/good.txt", out + "/in/relative/r.txt"}));
    EXPECT_EQ(result.failed.size(), 5u);
    EXPECT_EQ(user.messages.front().text, "File " + out +
                                              "/in/a/../../escaped.txt not created\n"
                                              "its path has a \"..\" component");
    EXPECT_EQ(ReadFile(out + "/in/a/good.txt"), "good");
    EXPECT_EQ(ReadFile(out + "/in/relative/r.txt"), "relative");
    EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"e.all", "out"}));
    EXPECT_EQ(Names(out), (std::vector<std::string>{"in"}));
  }
}

// Below a chosen folder no link is followed: a link planted in the destination would send the
// file elsewhere. The chosen folder itself may be a link: the user chose it.
TEST_F(RestoreTest, LinksBelowTheChosenFolderAreRefusedAndTheOthersGoOn) {
  const std::string elsewhere = folder.MakeFolder("elsewhere");
  const std::string real = folder.MakeFolder("real");
  ASSERT_EQ(::symlink(real.c_str(), (folder / "chosen").c_str()), 0);
  ASSERT_EQ(::symlink(elsewhere.c_str(), (folder / "real/sub").c_str()), 0);
  ASSERT_EQ(::symlink(elsewhere.c_str(), (folder / "real/deep").c_str()), 0);
  for (const Generation generation : {Generation::k1, Generation::k3}) {
    user.messages.clear();
    ASSERT_TRUE(window.OpenArchive(MakeArchive(folder / "l.all", generation,
        {{"/sub/planted.txt", "bad"}, {"/deep/er/x.txt", "bad"}, {"/fine/ok.txt", "ok"}})));
    window.SelectAll1Click();
    const std::string chosen = folder / "chosen";
    const RestoreResult result = window.RestoreSelected(chosen);
    EXPECT_EQ(result.restored, std::vector<std::string>{chosen + "/fine/ok.txt"});
    EXPECT_EQ(ReadFile(real + "/fine/ok.txt"), "ok");
    EXPECT_EQ(Names(elsewhere), std::vector<std::string>{});
    ASSERT_GE(user.Texts().size(), 2u);
    EXPECT_EQ(user.Texts()[0], "File " + chosen + "/sub/planted.txt not created\n" + chosen +
                                   "/sub is a symbolic link");
    EXPECT_EQ(user.Texts()[1], "File " + chosen + "/deep/er/x.txt not created\n" + chosen +
                                   "/deep is a symbolic link");
  }
}

// The original place is walked from "/": links that root or this user owns are followed (a
// listed source folder may be one), a link anyone else owns is refused.
TEST_F(RestoreTest, OriginalPlaceFollowsOnlyLinksOfRootOrThisUser) {
  const std::string mine = folder.MakeFolder("mine");
  const std::string theirs = folder.MakeFolder("theirs");
  ASSERT_EQ(::symlink(mine.c_str(), (folder / "own-link").c_str()), 0);
  ASSERT_EQ(::symlink(theirs.c_str(), (folder / "foreign-link").c_str()), 0);
  const uid_t stranger = ::geteuid() == 4242 ? 4243 : 4242;
  ASSERT_EQ(::lchown((folder / "foreign-link").c_str(), stranger, stranger), 0);
  for (const Generation generation : {Generation::k1, Generation::k3}) {
    user.messages.clear();
    ASSERT_TRUE(window.OpenArchive(MakeArchive(folder / "o.all", generation,
        {{folder / "own-link/a/kept.txt", "kept"}, {folder / "foreign-link/b/x.txt", "bad"}})));
    window.SelectAll1Click();
    const RestoreResult result = window.RestoreSelected("");
    EXPECT_EQ(result.restored, std::vector<std::string>{folder / "own-link/a/kept.txt"});
    EXPECT_EQ(ReadFile(mine + "/a/kept.txt"), "kept");
    EXPECT_EQ(Names(theirs), std::vector<std::string>{});
    ASSERT_FALSE(user.Texts().empty());
    EXPECT_EQ(user.Texts()[0], "File " + (folder / "foreign-link/b/x.txt") + " not created\n" +
                                   (folder / "foreign-link") +
                                   " is a symbolic link owned by another user");
  }
}

// While its bytes arrive a restored file is readable by this user only; in place it has the
// mode any new file of this user gets.
TEST(RestoreModes, TemporariesArePrivateAndTheFileGetsTheUmaskMode) {
  // Looks at the destination folder whenever the restore lets pending messages run.
  struct WatchingProgress : Progress {
    void ProcessPendingMessages() override {
      for (const auto& entry : ListFolder(folder)) {
        struct stat st {};
        if (entry.name.rfind(".tarnvel-", 0) == 0 &&
            ::stat((folder + entry.name).c_str(), &st) == 0) {
          temporary_modes.push_back(st.st_mode & 0777);
        }
      }
    }
    std::string folder;
    std::vector<mode_t> temporary_modes;
  };
  TestFolder folder;
  ScriptedUser user;
  WatchingProgress progress;
  ArchiveMaintenance window{user, progress};
  const std::string out = folder.MakeFolder("out");
  progress.folder = out + "/big/";
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // Bytes that do not compress, so the stream is taken in over many pieces.
  const std::string noise = testing::NoiseBytes(1000000);
  for (const Generation generation : {Generation::k1, Generation::k3}) {
    progress.temporary_modes.clear();
    ASSERT_TRUE(window.OpenArchive(MakeArchive(folder / "m.all", generation,
                                               {{"/big/noise.bin", noise}})));
    window.SelectAll1Click();
    ASSERT_TRUE(window.RestoreSelected(out).failed.empty());
    EXPECT_FALSE(progress.temporary_modes.empty());
    for (const mode_t mode : progress.temporary_modes) EXPECT_EQ(mode, 0600u);
    struct stat st {};
    ASSERT_EQ(::stat((out + "/big/noise.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
  }
}

TEST_F(RestoreTest, DamagedStreamLeavesNoPartialFileAndNamesTheFile) {
  const std::string kept = folder.Write("dest/keep.txt", "the user's own copy");
  const std::string big = std::string(200000, 'q') + "tail";
  const auto parts = testing::MakeArchiveParts(
      Generation::k3, {{kept, big}, {folder / "dest/second.txt", "second"}});
  // Damage the middle of the first stream.
  testing::WriteRawArchive(folder / "d.all", parts.lines, parts.data);
  const int64_t data_start = 8 + static_cast<int64_t>(JoinCatalogueLines(parts.lines).size());
  testing::DamageRegion(folder / "d.all", data_start + 20, 8);
  ASSERT_TRUE(window.OpenArchive(folder / "d.all"));
  window.SelectAll1Click();
  const RestoreResult result = window.RestoreSelected("");
  EXPECT_EQ(result.failed, (std::vector<std::string>{kept}));
  EXPECT_EQ(result.restored, (std::vector<std::string>{folder / "dest/second.txt"}));
  EXPECT_EQ(ReadFile(kept), "the user's own copy");
  EXPECT_EQ(Names(folder / "dest"), (std::vector<std::string>{"keep.txt", "second.txt"}));
  ASSERT_EQ(user.messages.size(), 2u);
  EXPECT_EQ(user.messages[0].text.rfind("File " + kept + " not created\n", 0), 0u)
      << user.messages[0].text;
  EXPECT_EQ(user.messages[1].text, "Restore Complete\n1 file(s) not restored:\n" + kept);
  EXPECT_EQ(user.messages[1].kind, MessageKind::kWarning);
}

// A stream that does not match its catalogue size: shorter, longer, or cut off by the end of
// the file. Generation 1 loses the rest of its one stream; other entries of generation 3 go on.
TEST_F(RestoreTest, StreamsThatDisagreeWithTheCatalogueFail) {
  const std::string out = folder.MakeFolder("o");
  const struct {
    const char* name;
    Generation generation;
    std::function<void(testing::ArchiveParts&)> damage;
    std::vector<std::string> restored;
  } cases[] = {
      {"size too large", Generation::k3, [](auto& p) { p.lines[6] = "6"; }, {"b"}},
      {"size too small", Generation::k3, [](auto& p) { p.lines[6] = "4"; }, {"b"}},
      {"stream cut at the file's end", Generation::k3,
       [](auto& p) { p.data.resize(p.data.size() - 5); p.lines[12] = std::to_string(std::stoi(p.lines[12]) - 5); },
       {"a"}},
      {"generation 1 sizes too large", Generation::k1, [](auto& p) { p.lines[3] = "9"; }, {"a"}},
      {"generation 1 data damaged", Generation::k1,
       [](auto& p) { p.data[p.data.size() / 2] ^= 0x7F; }, {}},
  };
  for (const auto& c : cases) {
    auto parts = testing::MakeArchiveParts(c.generation, {{"/a", "alpha"}, {"/b", "bravo"}});
    c.damage(parts);
    testing::WriteRawArchive(folder / "s.all", parts.lines, parts.data);
    RemoveTree(out);
    ASSERT_TRUE(window.OpenArchive(folder / "s.all")) << c.name;
    window.SelectAll1Click();
    const RestoreResult result = window.RestoreSelected(out);
    std::vector<std::string> restored;
    for (const auto& path : result.restored) restored.push_back(path.substr(out.size() + 1));
    EXPECT_EQ(restored, c.restored) << c.name;
    EXPECT_EQ(Names(out), c.restored) << c.name;  // nothing half-written beside them
  }
}

TEST_F(RestoreTest, NothingSelectedOrCancelledWritesNothing) {
  MakeArchive(folder / "n.all", Generation::k3, {{folder / "f.txt", "f"}});
  ASSERT_TRUE(window.OpenArchive(folder / "n.all"));
  // Nothing selected: the window asks for no folder, and a restore called anyway runs not.
  EXPECT_FALSE(window.ReadyToRestore());
  const RestoreResult result = window.RestoreSelected("");
  EXPECT_FALSE(result.ran);
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"No files selected", "No files selected"}));
  // Selected, but the folder dialog is cancelled: the window restores nothing.
  window.SelectAll1Click();
  EXPECT_TRUE(window.ReadyToRestore());
  EXPECT_FALSE(FileExists(folder / "f.txt"));
  EXPECT_EQ(window.view().SelectedCount(), 1);
  EXPECT_EQ(user.messages.size(), 2u);
}

TEST_F(RestoreTest, UnwritableDestinationsFailEachWithTheirMessage) {
  folder.MakeFolder("taken/report.txt");  // a folder where the file should go
  folder.Write("blocked", "a file where a folder should be");
  MakeArchive(folder / "u.all", Generation::k2,
              {{folder / "taken/report.txt", "r"},
               {folder / "blocked/inner.txt", "i"},
               {folder / "fine.txt", "fine"}});
  ASSERT_TRUE(window.OpenArchive(folder / "u.all"));
  window.SelectAll1Click();
  const RestoreResult result = window.RestoreSelected("");
  EXPECT_EQ(result.restored, (std::vector<std::string>{folder / "fine.txt"}));
  // Each names its file on the first line and the system's reason on the second.
  const std::string taken = folder / "taken/report.txt";
  const std::string blocked = folder / "blocked/inner.txt";
  ASSERT_EQ(user.Texts().size(), 3u);
  EXPECT_EQ(user.Texts()[0].rfind("File " + taken + " not created\nCannot replace \"" + taken +
                                      "\". ",
                                  0),
            0u)
      << user.Texts()[0];
  EXPECT_EQ(user.Texts()[1],
            "File " + blocked + " not created\n" + (folder / "blocked") + " is not a folder");
  EXPECT_EQ(user.Texts()[2],
            "Restore Complete\n2 file(s) not restored:\n" + taken + "\n" + blocked);
  EXPECT_EQ(Names(folder / "taken/report.txt"), std::vector<std::string>{});
}

TEST_F(RestoreTest, PreviewExtractsOneFileAndCloseRemovesIt) {
  MakeArchive(folder / "p.all", Generation::k3,
              {{"/docs/a.txt", "first"}, {"C:\\W\\b.txt", "second"}});
  ASSERT_TRUE(window.OpenArchive(folder / "p.all"));
  window.PreviewSelected();
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"Select only one file"}));
  window.SelectEntries({1});
  window.PreviewSelected();
  ASSERT_EQ(user.opened.size(), 1u);
  const std::string preview = user.opened[0];
  EXPECT_EQ(FileNamePart(preview), "b.txt");
  EXPECT_EQ(ReadFile(preview), "second");
  EXPECT_EQ(window.TempFiles(), (std::vector<std::string>{preview}));
  EXPECT_EQ(window.view().SelectedCount(), 0);
  struct stat st {};
  ASSERT_EQ(::stat(FolderPart(preview).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);  // a private folder, not the shared /tmp
  window.FormClose();
  EXPECT_FALSE(PathExists(preview));
  EXPECT_FALSE(PathExists(FolderPart(preview)));  // nothing in use: the folder goes too
  EXPECT_TRUE(window.TempFiles().empty());
  window.FormClose();  // a second close reports nothing
  EXPECT_EQ(user.messages.size(), 1u);
}

TEST_F(RestoreTest, PreviewFailuresAreReported) {
  MakeArchive(folder / "p.all", Generation::k3, {{"/docs/a.txt", "first"}});
  ASSERT_TRUE(window.OpenArchive(folder / "p.all"));

  // The shell cannot open it: the front end throws, and the file is not recorded.
  class FailingShell : public ScriptedUser {
   public:
    void OpenWithShell(const std::string&) override { throw std::runtime_error("no handler"); }
  } failing;
  ArchiveMaintenance other(failing, progress);
  ASSERT_TRUE(other.OpenArchive(folder / "p.all"));
  other.SelectAll1Click();
  other.PreviewSelected();
  EXPECT_EQ(failing.Texts(), (std::vector<std::string>{"Failed to execute a.txt"}));
  EXPECT_TRUE(other.TempFiles().empty());

  // A preview file that cannot be deleted on close stays listed and is tried again.
  window.SelectAll1Click();
  window.PreviewSelected();
  ASSERT_EQ(window.TempFiles().size(), 1u);
  const std::string preview = window.TempFiles()[0];
  ASSERT_TRUE(DeleteFile(preview));
  ASSERT_TRUE(CreateFolder(preview));
  testing::WriteFile(preview + "/inside", "busy");
  window.FormClose();
  EXPECT_EQ(user.Texts().back(),
            "Cannot delete temporary file " + preview + ". The file is still in use.");
  EXPECT_EQ(window.TempFiles().size(), 1u);
  RemoveTree(preview);
  window.FormClose();
  EXPECT_TRUE(window.TempFiles().empty());
}

}  // namespace
}  // namespace tarnvel

namespace tarnvel {
namespace {

TEST(RestoreGeneration1, BrokenStreamIsReportedOnceAndTheClosingMessageStaysShort) {
  TestFolder folder;
  std::vector<testing::FixtureEntry> files;
  for (int i = 0; i < 60; ++i) {
    files.push_back({"/f/" + std::to_string(i), std::string(1000, static_cast<char>('a' + i % 26))});
  }
  auto parts = testing::MakeArchiveParts(Generation::k1, files);
  parts.data.resize(parts.data.size() / 2);  // the one stream stops halfway
  testing::WriteRawArchive(folder / "g1.all", parts.lines, parts.data);
  ScriptedUser user;
  SilentProgress progress;
  ArchiveMaintenance window(user, progress);
  ASSERT_TRUE(window.OpenArchive(folder / "g1.all"));
  window.SelectAll1Click();
  const std::string out = folder.MakeFolder("out");
  const RestoreResult result = window.RestoreSelected(out);
  ASSERT_EQ(result.restored.size() + result.failed.size(), 60u);
  ASSERT_GT(result.failed.size(), 50u);
  ASSERT_EQ(user.messages.size(), 2u);  // the first failure, then the closing message
  EXPECT_EQ(user.messages[0].text.rfind("File " + result.failed[0] + " not created\n", 0), 0u);
  const std::string& closing = user.messages[1].text;
  EXPECT_EQ(closing.rfind("Restore Complete\n" + std::to_string(result.failed.size()) +
                              " file(s) not restored:\n" + result.failed[0] + "\n",
                          0),
            0u);
  EXPECT_NE(closing.find("\nand " + std::to_string(result.failed.size() - 50) + " more"),
            std::string::npos);
  for (const auto& path : result.restored) EXPECT_EQ(FileSize(path), 1000);
  EXPECT_EQ(ListFolder(out + "/f").size(), result.restored.size());
}

}  // namespace
}  // namespace tarnvel

namespace tarnvel {
namespace {

// bzip2 checks a block only after delivering it: a generation-1 entry is put in place only
// once the stream has gone further than any block can reach, or ended soundly.
TEST(RestoreGeneration1, EntriesArePutInPlaceOnlyWhenTheirBlocksAreProven) {
  TestFolder folder;
  // Three blocks: the first file is proven once the second block has begun.
  const std::string zeros(96 << 20, '\0');
  const std::vector<testing::FixtureEntry> files = {
      {"/g/first.txt", "first"}, {"/g/zeros.bin", zeros}, {"/g/last.txt", "the last one"}};
  auto parts = testing::MakeArchiveParts(Generation::k1, files);
  for (const bool damaged : {false, true}) {
    auto data = parts.data;
    if (damaged) data[data.size() - 12] ^= 0x10;  // inside the last block
    testing::WriteRawArchive(folder / "g1.all", parts.lines, data);
    ScriptedUser user;
    SilentProgress progress;
    ArchiveMaintenance window(user, progress);
    ASSERT_TRUE(window.OpenArchive(folder / "g1.all"));
    window.SelectAll1Click();
    const std::string out = folder / (damaged ? "damaged" : "sound");
    const RestoreResult result = window.RestoreSelected(out);
    if (!damaged) {
      EXPECT_TRUE(result.failed.empty());
      EXPECT_EQ(FileSize(out + "/g/zeros.bin"), static_cast<int64_t>(zeros.size()));
      EXPECT_EQ(ReadFile(out + "/g/last.txt"), "the last one");
    } else {
      // The first file was proven by the blocks that followed it; the two after it were not.
      EXPECT_EQ(result.restored, (std::vector<std::string>{out + "/g/first.txt"}));
      EXPECT_EQ(result.failed,
                (std::vector<std::string>{out + "/g/zeros.bin", out + "/g/last.txt"}));
      EXPECT_EQ(Names(out + "/g"), (std::vector<std::string>{"first.txt"}));
    }
    EXPECT_EQ(ReadFile(out + "/g/first.txt"), "first");
  }
}

}  // namespace
}  // namespace tarnvel
