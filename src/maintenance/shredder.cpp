#include "maintenance/shredder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "maintenance/clear_file_attributes.h"
#include "platform/file_calls.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel {

namespace {

// The one zero block every pass writes; a batch of iovecs all pointing at it lets one system
// call write many blocks without any allocation per file.
alignas(4096) const char kZeroBlock[kShredBlockSize] = {};
constexpr int kBlocksPerCall = 64;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) FileCalls::Current().Close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

void WriteZeroBlocks(int fd, const std::string& name, int64_t blocks) {
  iovec pieces[kBlocksPerCall];
  for (auto& piece : pieces) piece = {const_cast<char*>(kZeroBlock), kShredBlockSize};
  const int64_t total = blocks * kShredBlockSize;
  int64_t offset = 0;
  while (offset < total) {
    // Resume a short write at the exact byte it stopped.
    const int64_t left = total - offset;
    const int64_t in_block = offset % kShredBlockSize;
    int count = 0;
    int64_t planned = 0;
    if (in_block != 0) {
      pieces[0] = {const_cast<char*>(kZeroBlock + in_block),
                   static_cast<size_t>(kShredBlockSize - in_block)};
      planned = kShredBlockSize - in_block;
      count = 1;
    }
    while (count < kBlocksPerCall && planned < left) {
      pieces[count] = {const_cast<char*>(kZeroBlock), kShredBlockSize};
      planned += kShredBlockSize;
      ++count;
    }
    const ssize_t written = FileCalls::Current().WriteAt(fd, pieces, count, offset);
    pieces[0] = {const_cast<char*>(kZeroBlock), kShredBlockSize};
    if (written < 0) {
      if (errno == EINTR) continue;
      throw FileError("Cannot write file", name, errno);
    }
    if (written == 0) throw FileError("Cannot write file", name, EIO);
    offset += written;
  }
}

// Why the file described by st must not be overwritten, or empty when it may be. A link may:
// it is removed, never followed. Zeros written into a file with other names would wipe the
// content those names show, and a folder or device is no archive at all.
std::string RefusalReason(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (st.st_nlink > 1) return "it has other names (hard links) whose content would be wiped too";
  return {};
}

std::string NotShreddedText(const std::string& shown_name, const std::string& reason) {
  return "File " + shown_name + " not shredded: " + reason;
}

// Renames path to "Shredz.it" in its folder unless a file of that name is already there: a
// user's own "Shredz.it" is never replaced or deleted. Returns the name used, or empty.
std::string MoveToShredName(const std::string& path) {
  const std::string target = FolderPart(path) + kShredRenameTarget;
  FileCalls& calls = FileCalls::Current();
  if (calls.Rename(AT_FDCWD, path, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return target;
  if (errno == EINVAL && !PathExists(target) &&
      calls.Rename(AT_FDCWD, path, AT_FDCWD, target, 0) == 0) {
    return target;  // a file system without RENAME_NOREPLACE
  }
  return {};
}

}  // namespace

ShredPassResult ShredFile(const std::string& name, const std::string& shown_name,
                          UserDialogs& user, Progress& progress) {
  if (IsSymbolicLink(name)) return ShredPassResult::kLink;
  // Checked before the attributes are cleared: those belong to every name of the file.
  struct stat own {};
  FileCalls& calls = FileCalls::Current();
  if (calls.LinkStat(name, &own) == 0 && S_ISREG(own.st_mode) && own.st_nlink > 1) {
    user.Error(NotShreddedText(shown_name, RefusalReason(own)));
    return ShredPassResult::kRefused;
  }
  ClearFileAttributes(name, shown_name, user, progress);

  // O_NOFOLLOW: a link put in the file's place meanwhile is refused, never written through.
  Descriptor reader(calls.Open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
  struct stat before {};
  if (reader.get() < 0 || calls.DescriptorStat(reader.get(), &before) != 0 ||
      !S_ISREG(before.st_mode)) {
    user.Error("Error opening file");
    return ShredPassResult::kNotOpened;
  }
  const int64_t size = before.st_size;
  calls.Close(reader.Release());

  // No O_TRUNC: truncating would free the file's blocks and let the zeros land in new ones,
  // leaving the old content on the disk.
  Descriptor writer(calls.Open(name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
  if (writer.get() < 0) throw FileError("Cannot open file", name, errno);
  struct stat now {};
  if (calls.DescriptorStat(writer.get(), &now) != 0) {
    throw FileError("Cannot open file", name, errno);
  }
  if (now.st_dev != before.st_dev || now.st_ino != before.st_ino) {
    throw FileError("The file was replaced while it was being overwritten", name);
  }
  // A name added since the check above is caught here, on the very file about to be written.
  if (now.st_nlink > 1) {
    user.Error(NotShreddedText(shown_name, RefusalReason(now)));
    return ShredPassResult::kRefused;
  }
  WriteZeroBlocks(writer.get(), name, (size + kShredBlockSize - 1) / kShredBlockSize);
  if (calls.Sync(writer.get()) != 0) throw FileError("Cannot flush file", name, errno);
  if (calls.Close(writer.Release()) != 0) throw FileError("Cannot write file", name, errno);
  progress.ProcessPendingMessages();
  return ShredPassResult::kOverwritten;
}

std::vector<std::string> ShredCompanions(const std::string& name) {
  return {ChangeExtension(name, ".aio"), ChangeExtension(name, ".SSZ")};
}

ShredOutcome ShredJob::Run(const std::string& folder, const std::vector<std::string>& names,
                           bool secure) {
  if (names.empty()) {
    user_.Warn("No Archives selected for deletion!");
    return ShredOutcome::kNothingChosen;
  }
  if (!user_.Ask("Delete selected archives, are you sure?")) return ShredOutcome::kDeclined;
  if (secure &&
      !user_.Ask("You have opted for secure file shredding.\r\nThis may take some time, are you "
                 "sure?")) {
    return ShredOutcome::kDeclined;
  }
  progress_.ProcessPendingMessages();
  const int passes = secure ? kSecureShredPasses : kPlainDeletionPasses;
  progress_.SetMaximum(passes);
  progress_.SetPosition(0);
  progress_.SetStatus(" Deleting Archive...");
  progress_.ProcessPendingMessages();

  bool all_deleted = true;
  for (const auto& name : names) {
    const bool absolute = !name.empty() && name.front() == '/';
    const std::string path = folder.empty() || absolute ? name : JoinPath(folder, name);
    all_deleted = DeleteOne(path, name, passes) && all_deleted;
  }
  if (all_deleted) user_.Inform(" All selected archives have been deleted. ");
  progress_.SetStatus("");
  progress_.ProcessPendingMessages();
  return all_deleted ? ShredOutcome::kAllDeleted : ShredOutcome::kFailures;
}

bool ShredJob::DeleteOne(const std::string& path, const std::string& name, int passes) {
  std::vector<std::string> files = {path};
  std::vector<std::string> shown_files = {name};
  for (const auto& companion : ShredCompanions(path)) files.push_back(companion);
  for (const auto& companion : ShredCompanions(name)) shown_files.push_back(companion);
  const std::vector<std::string> companions(files.begin() + 1, files.end());

  // Anything of the archive that must not be overwritten stops the whole archive before a
  // byte is written or a name is changed.
  bool refused = false;
  for (size_t i = 0; i < files.size(); ++i) {
    struct stat st {};
    if (FileCalls::Current().LinkStat(files[i], &st) != 0) continue;
    const std::string reason = RefusalReason(st);
    if (reason.empty()) continue;
    user_.Error(NotShreddedText(shown_files[i], reason));
    refused = true;
  }
  if (refused) return false;

  bool overwritten = true;
  bool error_shown = false;
  for (int pass = 1; pass <= passes; ++pass) {
    progress_.SetPosition(pass);
    try {
      for (size_t i = 0; i < files.size(); ++i) {
        if (i > 0 && !PathExists(files[i])) continue;
        const ShredPassResult result = ShredFile(files[i], shown_files[i], user_, progress_);
        if (result == ShredPassResult::kRefused) return false;
        if (result == ShredPassResult::kNotOpened) overwritten = false;
      }
    } catch (const std::exception&) {
      user_.Error("Error deleting " + name + " Archive");
      error_shown = true;
      overwritten = false;
    }
  }

  const std::string moved = MoveToShredName(path);
  progress_.ProcessPendingMessages();
  if (!moved.empty()) DeleteFileRetrying(moved);
  DeleteFileRetrying(path);
  for (const auto& companion : companions) DeleteFile(companion);

  // Whatever is still there was not deleted: never let the final notice claim otherwise.
  if (PathExists(path) || (!moved.empty() && PathExists(moved))) {
    if (!error_shown) user_.Error("Error deleting " + name + " Archive");
    return false;
  }
  return overwritten;
}

}  // namespace tarnvel
