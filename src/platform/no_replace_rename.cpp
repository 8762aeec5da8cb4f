/*
 * Renames a file without replacing an existing name, and flushes a file or folder to disk. The
 * rename first asks the kernel for RENAME_NOREPLACE and falls back to link then unlink when that
 * flag is refused. The sync opens the path read-only, which works for folders too, syncs the
 * descriptor and closes it. Every call goes through FileCalls::Current().
 */
#include "platform/no_replace_rename.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_calls.h"
#include "platform/file_error.h"

namespace tarnvel {

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
  FileCalls& calls = FileCalls::Current();
  if (calls.Rename(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
    return true;
  }
  // EEXIST means the new name is taken, which is the false answer rather than an error.
  if (errno == EEXIST) return false;
  // Only EINVAL or ENOSYS, the flag itself being refused, lead to the fallback; any other reason
  // is a real failure.
  if (errno != EINVAL && errno != ENOSYS) throw FileError("Cannot rename file", from, errno);
  // link() fails with EEXIST when to exists, so the no-replace rule holds. Once it succeeds both
  // names reach the file, and unlinking from completes the move.
  if (calls.Link(from, to) != 0) {
    if (errno == EEXIST) return false;
    throw FileError("Cannot rename file", from, errno);
  }
  if (calls.Unlink(AT_FDCWD, from, 0) != 0) throw FileError("Cannot delete file", from, errno);
  return true;
}

void SyncToDisk(const std::string& path) {
  FileCalls& calls = FileCalls::Current();
  const int descriptor = calls.Open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (descriptor < 0) throw FileError("Cannot open file", path, errno);
  const bool synced = calls.Sync(descriptor) == 0;
  // errno is kept before Close, which may overwrite it.
  const int error = errno;
  calls.Close(descriptor);
  if (!synced) throw FileError("Cannot write file", path, error);
}

}  // namespace tarnvel
