/*
 * Tests the shredder at two levels: ShredFile on a single path, and ArchiveDeletion, which lists a
 * folder's archives and, in DelArcBtnClick, asks ScriptedUser for confirmation, reports passes
 * through a Progress, and overwrites and then deletes each checked archive with its companions.
 * ShredFile results are checked by reading the file back, by its inode and, where the file system
 * reports them, by its physical extents, so the zeros must land in the file's own blocks. Deletion
 * tests keep a descriptor open on each file, so the overwritten bytes can still be read after the
 * name is gone. Refusal cases compare a full snapshot of the folder taken before and after.
 */
#include "maintenance/shredder.h"

#include <gtest/gtest.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "maintenance/archive_deletion.h"
#include "platform/file_calls.h"
#include "platform/file_system.h"
#include "support/faulty_file_calls.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::ReadFile;
using testing::ScriptedUser;
using testing::TestFolder;

// Records the pass numbers a job reports.
class RecordingProgress : public Progress {
 public:
  void SetMaximum(int64_t maximum) override { this->maximum = maximum; }
  void SetPosition(int64_t position) override { positions.push_back(position); }
  void SetStatus(const std::string& text) override { statuses.push_back(text); }
  // Starts at -1, so a job that never sets a maximum is visible.
  int64_t maximum = -1;
  // Every position reported, in order, so the pass sequence can be compared as a whole.
  std::vector<int64_t> positions;
  std::vector<std::string> statuses;
};

// Uses lstat, so a link gives its own inode rather than its target's.
ino_t Inode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

// Physical start of every extent of path, or nullopt where the file system cannot say.
std::optional<std::vector<uint64_t>> PhysicalExtents(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return std::nullopt;
  ::fsync(fd);
  // Room for the header and 32 extents, zero-filled so fm_start is 0 and the remaining fields
  // start clear.
  alignas(fiemap) char buffer[sizeof(fiemap) + 32 * sizeof(fiemap_extent)] = {};
  auto* map = reinterpret_cast<fiemap*>(buffer);
  // Starting at 0 with the largest length covers the whole file.
  map->fm_length = FIEMAP_MAX_OFFSET;
  map->fm_flags = FIEMAP_FLAG_SYNC;
  map->fm_extent_count = 32;
  const int result = ::ioctl(fd, FS_IOC_FIEMAP, map);
  ::close(fd);
  // Gives nullopt when the ioctl fails, as it does on a file system without FIEMAP support.
  if (result != 0) return std::nullopt;
  std::vector<uint64_t> starts;
  // fm_mapped_extents is the number actually filled, at most the 32 provided.
  for (uint32_t i = 0; i < map->fm_mapped_extents; ++i) {
    starts.push_back(map->fm_extents[i].fe_physical);
  }
  return starts;
}

struct SizeCase {
  int64_t size;
  // Expected file length after shredding, all zero bytes.
  int64_t written;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.size << " bytes, " << c.written << " written";
}

class ShredFileSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ShredFileSizes, OverwritesTheFilesOwnBlocksWithWholeZeroBlocks) {
  const auto [size, written] = GetParam();
  TestFolder folder;
  // Filled with 0xAB, so any byte left over from the old content differs from zero.
  const std::string file = folder.Write("a.all", std::string(static_cast<size_t>(size), '\xAB'));
  const ino_t inode = Inode(file);
  const auto extents_before = PhysicalExtents(file);
  ScriptedUser user;
  SilentProgress progress;

  EXPECT_EQ(ShredFile(file, "a.all", user, progress), ShredPassResult::kOverwritten);

  // The length becomes the size rounded up to whole 2048-byte blocks: 1 and 2048 both give 2048,
  // 2049 gives 4096, 300000 gives 147 × 2048 = 301056, and 0 stays empty.
  EXPECT_EQ(ReadFile(file), std::string(static_cast<size_t>(written), '\0'));
  // The inode is unchanged, so the file was overwritten in place rather than replaced by a new
  // file.
  EXPECT_EQ(Inode(file), inode);
  EXPECT_TRUE(user.messages.empty());
  // Written in place: the old blocks themselves now hold the zeros.
  const auto extents_after = PhysicalExtents(file);
  // Compared only when both maps exist and the file had blocks before, which a zero-size file does
  // not; only the first extent's start is checked.
  if (size > 0 && extents_before && extents_after && !extents_before->empty()) {
    ASSERT_GE(extents_after->size(), 1u);
    EXPECT_EQ(extents_after->front(), extents_before->front());
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShredFileSizes,
                         ::testing::Values(SizeCase{0, 0}, SizeCase{1, 2048},
                                           SizeCase{2048, 2048}, SizeCase{2049, 4096},
                                           SizeCase{300000, 301056}),
                         [](const auto& info) {
                           return "Bytes" + std::to_string(info.param.size);
                         });

TEST(ShredFile, LeavesTheTargetOfALinkUntouched) {
  TestFolder folder;
  const std::string target = folder.Write("keep/precious.txt", "precious");
  const std::string link = folder / "a.all";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  ::chmod(target.c_str(), 0444);
  ScriptedUser user;
  SilentProgress progress;

  // kLink means nothing was written through the link.
  EXPECT_EQ(ShredFile(link, "a.all", user, progress), ShredPassResult::kLink);
  EXPECT_EQ(ReadFile(target), "precious");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);  // not even its permissions changed
}

TEST(ShredFile, AMissingFileIsReportedAndLeftAlone) {
  TestFolder folder;
  ScriptedUser user;
  SilentProgress progress;
  EXPECT_EQ(ShredFile(folder / "gone.all", "gone.all", user, progress),
            ShredPassResult::kNotOpened);
  // Two messages, one naming the file and one giving the error.
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"Failed to open gone.all", "Error opening file"}));
  // The attempt must not create the file.
  EXPECT_FALSE(PathExists(folder / "gone.all"));
}

TEST(ShredFile, AFileWithASecondNameIsNotOverwritten) {
  TestFolder folder;
  const std::string file = folder.Write("a.all", "shared content");
  ASSERT_EQ(::link(file.c_str(), (folder / "other name").c_str()), 0);
  ScriptedUser user;
  SilentProgress progress;

  // Refused because another name shares the same content.
  EXPECT_EQ(ShredFile(file, "a.all", user, progress), ShredPassResult::kRefused);
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{
                              "File a.all not shredded: it has other names (hard links) whose "
                              "content would be wiped too"}));
  EXPECT_EQ(ReadFile(folder / "other name"), "shared content");
}

// Each case lays out "a.all" (and maybe a companion) in folder so that something of it must
// not be overwritten; nothing of that archive may then be touched.
struct RefusalCase {
  const char* label;
  // Builds the folder's contents for the case; runs before the snapshot is taken.
  void (*lay_out)(const TestFolder& folder);
  // The only message the job may show.
  const char* message;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.label; }

class ShredJobRefuses : public ::testing::TestWithParam<RefusalCase> {};

// Every name below folder with the bytes of each regular file.
void CollectContents(const std::string& folder, const std::string& prefix,
                     std::map<std::string, std::string>& contents) {
  for (const auto& entry : ListFolder(folder)) {
    const std::string path = folder + entry.name;
    if (entry.kind == FolderEntry::Kind::kFolder) {
      // A folder is recorded with a trailing slash and empty text, then descended into.
      contents[prefix + entry.name + "/"] = "";
      CollectContents(path + "/", prefix + entry.name + "/", contents);
    } else {
      // Any entry FileExists rejects, such as the fifo case, gets a marker instead of being read,
      // since opening a fifo for reading blocks while there is no writer.
      contents[prefix + entry.name] = FileExists(path) ? ReadFile(path) : "(not a file)";
    }
  }
}

std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  CollectContents(folder, "", contents);
  return contents;
}

TEST_P(ShredJobRefuses, LeavesEveryNameAndByteAndSaysWhy) {
  TestFolder folder;
  GetParam().lay_out(folder);
  const auto before = Contents(folder.path());
  ScriptedUser user;
  // A yes is queued in case the job asks for confirmation.
  user.answers = {true};
  SilentProgress progress;

  EXPECT_EQ(ShredJob(user, progress).Run(folder.path(), {"a.all"}, false),
            ShredOutcome::kFailures);
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{GetParam().message}));
  // Equal snapshots prove that no name was added, removed or rewritten.
  EXPECT_EQ(Contents(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShredJobRefuses,
    ::testing::Values(
        RefusalCase{"HardLinkedArchive",
                    [](const TestFolder& folder) {
                      const std::string file = folder.Write("a.all", "archive");
                      ASSERT_EQ(::link(file.c_str(), (folder / "b.all").c_str()), 0);
                    },
                    "File a.all not shredded: it has other names (hard links) whose content "
                    "would be wiped too"},
        RefusalCase{"HardLinkedCompanion",
                    [](const TestFolder& folder) {
                      // The archive itself is fine; refusing its hard-linked companion must still
                      // leave the archive untouched.
                      folder.Write("a.all", "archive");
                      const std::string file = folder.Write("a.SSZ", "stream");
                      ASSERT_EQ(::link(file.c_str(), (folder / "keep.bin").c_str()), 0);
                    },
                    "File a.SSZ not shredded: it has other names (hard links) whose content "
                    "would be wiped too"},
        RefusalCase{"Folder",
                    [](const TestFolder& folder) { folder.Write("a.all/inside.txt", "kept"); },
                    "File a.all not shredded: it is a folder"},
        RefusalCase{"Fifo",
                    [](const TestFolder& folder) {
                      ASSERT_EQ(::mkfifo((folder / "a.all").c_str(), 0600), 0);
                    },
                    "File a.all not shredded: it is not a regular file"}),
    [](const auto& info) { return std::string(info.param.label); });

// A folder with the archives of a deletion. An open descriptor on each file keeps its own
// blocks readable after its name is gone, so the overwrite can be checked (a second name would
// make the shredder refuse the file).
struct DeletionFolder {
  TestFolder root;
  // Set up after root, which is declared first, so MakeFolder runs on an existing TestFolder.
  std::string folder = root.MakeFolder("arch/");
  // Descriptor per file name, closed by the destructor.
  std::map<std::string, int> kept_open;

  DeletionFolder() = default;
  // A copy would close the same descriptors a second time.
  DeletionFolder(const DeletionFolder&) = delete;
  ~DeletionFolder() {
    for (const auto& [name, fd] : kept_open) ::close(fd);
  }
  std::string Add(const std::string& name, const std::string& bytes) {
    const std::string path = root.Write("arch/" + name, bytes);
    // O_CLOEXEC keeps the descriptor from being inherited by programs the process starts.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    kept_open[name] = fd;
    return path;
  }
  // Reads through the kept descriptor, which still reaches the file's blocks after its name is
  // deleted.
  std::string Seen(const std::string& name) const {
    const int fd = kept_open.at(name);
    std::string bytes;
    char buffer[4096];
    ssize_t got = 0;
    // Each pread starts where the bytes gathered so far end, until it returns 0 at end of file or
    // -1 on error.
    while ((got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()))) > 0) {
      bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
  }
};

ArchiveDeletion ListedDeletion(const std::string& folder, const std::vector<std::string>& checked,
                               int* view_clears = nullptr) {
  ArchiveDeletion::Hooks hooks;
  // The counting hook is only set when a counter is given.
  if (view_clears != nullptr) hooks.clear_view = [view_clears] { ++*view_clears; };
  ArchiveDeletion deletion(hooks);
  // Fills the archive list from the folder.
  deletion.DirectoryListBox1Change(folder);
  // Checks every listed archive whose name appears in checked; names that are not listed are
  // ignored.
  for (size_t i = 0; i < deletion.archives().size(); ++i) {
    for (const auto& name : checked) {
      if (deletion.archives()[i].name == name) deletion.SetChecked(i, true);
    }
  }
  return deletion;
}

TEST(DelArcBtnClick, OverwritesAndDeletesTheArchiveAndItsCompanionsOnly) {
  DeletionFolder files;
  files.Add("a.all", "archive");
  files.Add("a.aio", std::string(3000, 'x'));
  files.Add("a.SSZ", "z");
  files.Add("b.all", "other archive");
  files.Add("a.txt", "not a companion");
  int view_clears = 0;
  // a.aio and a.SSZ count as companions of a.all; a.txt and b.all do not.
  auto deletion = ListedDeletion(files.folder, {"a.all"}, &view_clears);
  // Only the two .all files are listed.
  ASSERT_EQ(deletion.archives().size(), 2u);
  ScriptedUser user;
  user.answers = {true};
  RecordingProgress progress;

  EXPECT_EQ(deletion.DelArcBtnClick(user, progress), ShredOutcome::kAllDeleted);

  EXPECT_EQ(user.questions, (std::vector<std::string>{"Delete selected archives, are you sure?"}));
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{" All selected archives have been deleted. "}));
  // The Shredz.it file is gone afterwards as well.
  for (const char* gone : {"a.all", "a.aio", "a.SSZ", "Shredz.it"}) {
    EXPECT_FALSE(PathExists(files.folder + gone)) << gone;
  }
  // Each file shrinks or grows to whole zero blocks: 7 bytes become 2048, 3000 become 4096 and 1
  // becomes 2048.
  EXPECT_EQ(files.Seen("a.all"), std::string(2048, '\0'));
  EXPECT_EQ(files.Seen("a.aio"), std::string(4096, '\0'));
  EXPECT_EQ(files.Seen("a.SSZ"), std::string(2048, '\0'));
  EXPECT_EQ(ReadFile(files.folder + "b.all"), "other archive");
  EXPECT_EQ(ReadFile(files.folder + "a.txt"), "not a companion");
  // A plain deletion makes one pass, reported as position 0 and then 1.
  EXPECT_EQ(progress.maximum, 1);
  EXPECT_EQ(progress.positions, (std::vector<int64_t>{0, 1}));
  EXPECT_EQ(progress.statuses.front(), " Deleting Archive...");
  // The list is refilled: the remaining archive, unchecked; the view was emptied.
  ASSERT_EQ(deletion.archives().size(), 1u);
  EXPECT_EQ(deletion.archives()[0].name, "b.all");
  EXPECT_FALSE(deletion.archives()[0].checked);
  // Two clears are expected over this click.
  EXPECT_EQ(view_clears, 2);
}

TEST(DelArcBtnClick, SecureShredAsksTwiceAndMakesNinePasses) {
  DeletionFolder files;
  files.Add("a.all", "secret");
  auto deletion = ListedDeletion(files.folder, {"a.all"});
  deletion.secure_shred = true;
  ScriptedUser user;
  // One yes for each of the two questions a secure shred asks.
  user.answers = {true, true};
  RecordingProgress progress;

  EXPECT_EQ(deletion.DelArcBtnClick(user, progress), ShredOutcome::kAllDeleted);
  EXPECT_EQ(user.questions,
            (std::vector<std::string>{
                "Delete selected archives, are you sure?",
                "You have opted for secure file shredding.\r\nThis may take some time, are you "
                "sure?"}));
  // Nine passes, reported from 0 through 9.
  EXPECT_EQ(progress.maximum, 9);
  EXPECT_EQ(progress.positions, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // After the last pass the blocks hold zeros.
  EXPECT_EQ(files.Seen("a.all"), std::string(2048, '\0'));
  EXPECT_FALSE(PathExists(files.folder + "a.all"));
}

TEST(DelArcBtnClick, ReadOnlyHiddenAndLinkedArchivesAreDeletedAllTheSame) {
  DeletionFolder files;
  const std::string read_only = files.Add("r.all", "read only");
  ::chmod(read_only.c_str(), 0444);
  files.Add(".hidden.all", "hidden");
  const std::string target = files.root.Write("elsewhere/real.all", "the link's target");
  // Both links point outside the folder; the link names go while their targets keep their content.
  ASSERT_EQ(::symlink(target.c_str(), (files.folder + "link.all").c_str()), 0);
  const std::string companion_target = files.root.Write("elsewhere/real.aio", "kept");
  ASSERT_EQ(::symlink(companion_target.c_str(), (files.folder + "link.aio").c_str()), 0);
  auto deletion = ListedDeletion(files.folder, {"r.all", ".hidden.all", "link.all"});
  ASSERT_EQ(deletion.CheckedNames().size(), 3u);
  ScriptedUser user;
  user.answers = {true};
  SilentProgress progress;

  EXPECT_EQ(deletion.DelArcBtnClick(user, progress), ShredOutcome::kAllDeleted);
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{" All selected archives have been deleted. "}));
  // Nothing is left, the companion link link.aio included.
  EXPECT_TRUE(ListFolder(files.folder).empty());
  EXPECT_EQ(files.Seen("r.all"), std::string(2048, '\0'));
  EXPECT_EQ(files.Seen(".hidden.all"), std::string(2048, '\0'));
  EXPECT_EQ(ReadFile(target), "the link's target");
  EXPECT_EQ(ReadFile(companion_target), "kept");
}

struct DeclineCase {
  bool secure;
  // Queued replies; a No ends the click.
  std::deque<bool> answers;
  // Number of questions expected to be asked.
  size_t questions;
};

// "SecureDeclinedAtQuestion2": the kind of deletion and the question answered with No.
std::string DeclineName(const DeclineCase& c) {
  // The test name combines the kind of deletion with the question answered No.
  return std::string(c.secure ? "Secure" : "Plain") + "DeclinedAtQuestion" +
         std::to_string(c.questions);
}
void PrintTo(const DeclineCase& c, std::ostream* os) { *os << DeclineName(c); }

class DelArcBtnClickDeclined : public ::testing::TestWithParam<DeclineCase> {};

TEST_P(DelArcBtnClickDeclined, TouchesNothing) {
  DeletionFolder files;
  files.Add("a.all", "archive");
  files.Add("a.SSZ", "stream");
  auto deletion = ListedDeletion(files.folder, {"a.all"});
  deletion.secure_shred = GetParam().secure;
  ScriptedUser user;
  user.answers = GetParam().answers;
  SilentProgress progress;

  EXPECT_EQ(deletion.DelArcBtnClick(user, progress), ShredOutcome::kDeclined);
  EXPECT_EQ(user.questions.size(), GetParam().questions);
  EXPECT_TRUE(user.messages.empty());
  EXPECT_EQ(ReadFile(files.folder + "a.all"), "archive");
  EXPECT_EQ(ReadFile(files.folder + "a.SSZ"), "stream");
  // A declined click keeps the check marks.
  EXPECT_TRUE(deletion.archives()[0].checked);
}

// A plain deletion asks one question; a secure one asks its second question only after a yes.
INSTANTIATE_TEST_SUITE_P(Questions, DelArcBtnClickDeclined,
                         ::testing::Values(DeclineCase{false, {false}, 1},
                                           DeclineCase{true, {false}, 1},
                                           DeclineCase{true, {true, false}, 2}),
                         [](const auto& info) { return DeclineName(info.param); });

TEST(DelArcBtnClick, NothingCheckedIsRefused) {
  DeletionFolder files;
  files.Add("a.all", "archive");
  // Nothing is checked, so the click must refuse before asking anything.
  auto deletion = ListedDeletion(files.folder, {});
  ScriptedUser user;
  SilentProgress progress;
  EXPECT_EQ(deletion.DelArcBtnClick(user, progress), ShredOutcome::kNothingChosen);
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"No Archives selected for deletion!"}));
  EXPECT_EQ(ReadFile(files.folder + "a.all"), "archive");
}

TEST(DelArcBtnClick, AUsersOwnShredzItIsNeverReplaced) {
  DeletionFolder files;
  files.Add("a.all", "archive");
  // Written directly rather than through Add, so no descriptor is kept on it.
  files.root.Write("arch/Shredz.it", "the user's file");
  auto deletion = ListedDeletion(files.folder, {"a.all"});
  ScriptedUser user;
  user.answers = {true};
  SilentProgress progress;

  EXPECT_EQ(deletion.DelArcBtnClick(user, progress), ShredOutcome::kAllDeleted);
  EXPECT_FALSE(PathExists(files.folder + "a.all"));
  EXPECT_EQ(files.Seen("a.all"), std::string(2048, '\0'));
  // The user's file is neither replaced nor removed.
  EXPECT_EQ(ReadFile(files.folder + "Shredz.it"), "the user's file");
}

// A write that fails part way (here: past a file-size limit) is reported for
// its pass, the other files go on, and the final notice is not shown.
TEST(DelArcBtnClick, AFailedOverwriteIsReportedAndTheOthersGoOn) {
  DeletionFolder files;
  files.Add("big.all", std::string(5000, 'b'));  // needs 6144 bytes of zeros
  files.Add("small.all", "s");
  auto deletion = ListedDeletion(files.folder, {"big.all", "small.all"});
  ScriptedUser user;
  user.answers = {true};
  SilentProgress progress;

  testing::FaultyFileCalls limited;
  // Writes past 5500 bytes fail with EFBIG: big.all needs 6144 and crosses the limit, while
  // small.all needs 2048 and stays under it.
  limited.LimitFileSize(5500, EFBIG);
  ShredOutcome outcome;
  {
    // File calls go through limited only inside this block.
    ScopedFileCalls installed(limited);
    outcome = deletion.DelArcBtnClick(user, progress);
  }

  EXPECT_EQ(outcome, ShredOutcome::kFailures);
  // Only the error shows; the final notice is not given.
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"Error deleting big.all Archive"}));
  EXPECT_FALSE(PathExists(files.folder + "big.all"));  // still deleted, as asked
  EXPECT_FALSE(PathExists(files.folder + "small.all"));
  EXPECT_EQ(files.Seen("small.all"), std::string(2048, '\0'));
}

TEST(ArchiveDeletion, TheMenuItemTogglesTheModeAndEveryChangeEmptiesTheView) {
  int view_clears = 0;
  int path_clears = 0;
  // The first hook counts view clears and the second counts path clears.
  ArchiveDeletion deletion({[&] { ++view_clears; }, [&] { ++path_clears; }});
  deletion.DeleteArchive1Click();
  EXPECT_TRUE(deletion.panel_shown());
  deletion.DeleteArchive1Click();
  EXPECT_FALSE(deletion.panel_shown());
  // The third click shows the panel again, and SpeedButton1Click then hides it.
  deletion.DeleteArchive1Click();
  deletion.SpeedButton1Click();
  EXPECT_FALSE(deletion.panel_shown());
  // Four calls clear the view four times, but the path only three times.
  EXPECT_EQ(view_clears, 4);
  EXPECT_EQ(path_clears, 3);
}

TEST(ArchiveDeletion, ListsOnlyArchiveFilesOfTheFolder) {
  TestFolder folder;
  folder.Write("b.all", "");
  folder.Write("A.ALL", "");
  folder.Write("c.aio", "");
  folder.MakeFolder("d.all");
  ASSERT_EQ(::mkfifo((folder / "e.all").c_str(), 0644), 0);
  ArchiveDeletion deletion;
  deletion.DirectoryListBox1Change(folder.path());
  std::vector<std::string> names;
  for (const auto& archive : deletion.archives()) names.push_back(archive.name);
  // Only regular files with the .all extension, in any letter case, are listed; the folder d.all,
  // the fifo e.all and c.aio are left out, and "A.ALL" sorts before "b.all".
  EXPECT_EQ(names, (std::vector<std::string>{"A.ALL", "b.all"}));
  // PathOf joins the listed folder and the name.
  EXPECT_EQ(deletion.PathOf("b.all"), folder / "b.all");
}

}  // namespace
}  // namespace tarnvel
