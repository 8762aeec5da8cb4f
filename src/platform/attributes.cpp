/*
 * Derives the classic attribute value from stat and writes back only its read-only bit, with every
 * call going through the current FileCalls.
 */
#include "platform/attributes.h"

#include <sys/stat.h>

#include "platform/file_calls.h"
#include "platform/paths.h"

namespace tarnvel {

int32_t GetFileAttributes(const std::string& path) {
  struct stat st {};
  if (FileCalls::Current().Stat(path, &st) != 0) return -1;
  int32_t value = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrArchive;
  if ((st.st_mode & S_IWUSR) == 0) value |= kAttrReadOnly;
  const std::string name = FileNamePart(WithoutTrailingSlash(path));
  if (!name.empty() && name.front() == '.') value |= kAttrHidden;
  return value;
}

bool SetFileAttributes(const std::string& path, int32_t value) {
  struct stat st {};
  FileCalls& calls = FileCalls::Current();
  if (value < 0 || calls.Stat(path, &st) != 0) return false;
  // Only the permission bits are kept. Setting read-only clears all three write bits (0664 becomes
  // 0444), clearing it gives back only the owner's (0444 becomes 0644), and an unchanged mode
  // skips chmod and returns true.
  mode_t mode = st.st_mode & 07777;
  const mode_t wanted =
      (value & kAttrReadOnly) ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH))
                              : (mode | S_IWUSR);
  if (wanted == mode) return true;
  return calls.ChangeMode(path, wanted) == 0;
}

}  // namespace tarnvel
