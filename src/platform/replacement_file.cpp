/*
 * Writes replacement files through an exclusive temporary beside the destination. The
 * destination's folder is opened once and shared, so creating, changing the mode and renaming all
 * act on the same folder descriptor. The constructor makes the temporary and Write fills it
 * through a FileStream. Commit or Release ends the temporary's ownership by clearing temporary_,
 * and the destructor removes whatever is still owned. CommitTemporary and RemoveTemporary finish a
 * released temporary later against the same folder.
 */
#include "platform/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <random>
#include <utility>

#include "platform/file_calls.h"
#include "platform/file_error.h"
#include "platform/paths.h"

namespace tarnvel {

namespace {

mode_t OrdinaryMode() {
  // The umask can only be read by setting it, so it is set to 0 and put back at once. The static
  // keeps the first value read, so later umask changes are not seen.
  static const mode_t mask = [] {
    const mode_t current = ::umask(0);
    ::umask(current);
    return current;
  }();
  // With a umask of 022 this gives 0644.
  return static_cast<mode_t>(0666) & ~mask;
}

// The permissions access gives a file taking name in folder.
mode_t ModeFor(FileAccess access, const OpenFolder& folder, const std::string& name) {
  switch (access) {
    case FileAccess::kOrdinary: return OrdinaryMode();
    // All write bits are removed: with umask 022, 0644 becomes 0444.
    case FileAccess::kOrdinaryReadOnly: return OrdinaryMode() & ~static_cast<mode_t>(0222);
    case FileAccess::kPrivateProgram: return 0700;
    case FileAccess::kKeepReplaced: {
      struct stat replaced {};
      // Reads the mode of whatever has name now, set-id and sticky bits included. When the stat
      // fails, for example because no file exists yet, the result is 0600.
      if (FileCalls::Current().StatAt(folder.descriptor(), name, &replaced, 0) == 0) {
        return replaced.st_mode & 07777;
      }
      return 0600;
    }
    // kPrivate falls out of the switch to 0600.
    case FileAccess::kPrivate: break;
  }
  return 0600;
}

std::shared_ptr<const OpenFolder> OpenFolderOf(const std::string& destination) {
  // A bare name has no folder part, so the current folder "." is opened.
  const std::string folder = FolderPart(destination).empty() ? "." : FolderPart(destination);
  OpenFolder opened(
      FileCalls::Current().Open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  // A failed open leaves -1 in the descriptor, so is_open rejects it and errno still holds the
  // reason from Open.
  if (!opened.is_open()) throw FileError("Cannot create file", destination, errno);
  return std::make_shared<const OpenFolder>(std::move(opened));
}

// Creates ".tarnvel-XXXXXX" + suffix in folder, this user's only and never through a link of
// that name; returns its descriptor and sets name.
int CreateUniqueIn(const OpenFolder& folder, const std::string& suffix,
                   const std::string& destination, std::string& name) {
  // 62 letters; sizeof minus 1 leaves out the terminating zero.
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Seeded once per thread, so threads do not share generator state.
  thread_local std::mt19937 random{std::random_device{}()};
  FileCalls& calls = FileCalls::Current();
  // Up to 100 names are tried. Only EEXIST leads to another name, because any other reason would
  // repeat for every name.
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = ".tarnvel-";
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof(kLetters) - 1)];
    name += suffix;
    // O_EXCL with O_NOFOLLOW makes the open fail rather than reuse an existing file or follow a
    // link at that name. 0600 keeps the temporary private while it is written.
    const int fd = calls.OpenAt(folder.descriptor(), name,
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) throw FileError("Cannot create file", destination, errno);
  }
  throw FileError("Cannot create file", destination, EEXIST);
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& destination, FileAccess access,
                                 const std::string& suffix, bool sync)
    : ReplacementFile(OpenFolderOf(destination), FileNamePart(destination), destination, access,
                      suffix, sync) {}

ReplacementFile::ReplacementFile(std::shared_ptr<const OpenFolder> folder, std::string name,
                                 std::string destination, FileAccess access,
                                 const std::string& suffix, bool sync)
    : folder_(std::move(folder)),
      name_(std::move(name)),
      destination_(std::move(destination)),
      access_(access),
      sync_(sync) {
  // Setting temporary_ here is what makes the destructor remove the file. The stream's path,
  // folder part plus temporary name, is what messages and temporary_path show.
  const int fd = CreateUniqueIn(*folder_, suffix, destination_, temporary_);
  stream_ = std::make_unique<FileStream>(fd, FolderPart(destination_) + temporary_);
}

ReplacementFile::~ReplacementFile() {
  // Empty after Commit or Release, so nothing is removed.
  if (temporary_.empty()) return;
  // The stream is closed before the name is unlinked.
  stream_.reset();
  RemoveTemporary(*folder_, temporary_);
}

void ReplacementFile::Write(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // Pieces are capped at INT_MAX / 2 so each length fits WriteBuffer's int32_t count.
    const auto piece = static_cast<int32_t>(std::min<size_t>(bytes.size() - done, INT_MAX / 2));
    stream_->WriteBuffer(bytes.data() + done, piece);
    done += static_cast<size_t>(piece);
  }
}

void ReplacementFile::SetModifiedTime(std::time_t seconds) {
  // UTIME_OMIT leaves the access time alone, and the modification time gets whole seconds. The
  // result of the call is not checked, so a failure passes silently.
  const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
  FileCalls::Current().DescriptorSetTimes(stream_->descriptor(), times);
}

void ReplacementFile::Commit() {
  // Syncing before the rename puts the content on disk before the name points at it.
  if (sync_) stream_->Sync();
  // The permissions go on through the open descriptor: nothing opens the temporary again.
  FileCalls& calls = FileCalls::Current();
  // ModeFor runs before the rename, so kKeepReplaced still reads the file being replaced.
  if (calls.DescriptorChangeMode(stream_->descriptor(),
                                 ModeFor(access_, *folder_, name_)) != 0) {
    throw FileError("Cannot replace", destination_, errno);
  }
  stream_->Close();
  // Flags 0 let the rename replace an existing name. Both names are relative to the one folder
  // descriptor.
  if (calls.Rename(folder_->descriptor(), temporary_, folder_->descriptor(), name_, 0) != 0) {
    throw FileError("Cannot replace", destination_, errno);
  }
  // Cleared only after the rename succeeded, so any throw above leaves the destructor to remove
  // the temporary.
  temporary_.clear();
}

std::string ReplacementFile::Release() {
  stream_->Close();
  // Leaves temporary_ empty, so the destructor keeps the file and the caller now owns the name.
  return std::exchange(temporary_, std::string());
}

void CommitTemporary(const OpenFolder& folder, const std::string& temporary,
                     const std::string& name, const std::string& destination, FileAccess access) {
  FileCalls& calls = FileCalls::Current();
  // Computed before the rename while name still holds the old file, which kKeepReplaced reads.
  const mode_t mode = ModeFor(access, folder, name);
  // Set through a descriptor of the temporary itself: a link put in its place is refused.
  const int fd = calls.OpenAt(folder.descriptor(), temporary, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
  // The steps short-circuit: the rename runs only after the mode was set, and errno is taken from
  // whichever step failed.
  const bool replaced_ok = fd >= 0 && calls.DescriptorChangeMode(fd, mode) == 0 &&
                           calls.Rename(folder.descriptor(), temporary, folder.descriptor(),
                                        name, 0) == 0;
  // errno is saved before Close can overwrite it.
  const int error = errno;
  if (fd >= 0) calls.Close(fd);
  if (!replaced_ok) throw FileError("Cannot replace", destination, error);
}

void RemoveTemporary(const OpenFolder& folder, const std::string& temporary) {
  // The result is ignored, so a temporary that is already gone is no failure.
  FileCalls::Current().Unlink(folder.descriptor(), temporary, 0);
}

void ReplaceFileContents(const std::string& path, std::string_view bytes, FileAccess access) {
  // Uses the default ".new" suffix and syncs. If Write or Commit throws, the destructor removes
  // the temporary.
  ReplacementFile file(path, access);
  file.Write(bytes);
  file.Commit();
}

}  // namespace tarnvel
