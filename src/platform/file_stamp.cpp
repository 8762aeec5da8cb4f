/*
 * Fills a FileStamp from one stat through the current FileCalls, links followed; a failed stat
 * returns the default stamp with exists false.
 */
#include "platform/file_stamp.h"

#include <sys/stat.h>

#include "platform/file_calls.h"

namespace tarnvel {

FileStamp StampOf(const std::string& path) {
  struct stat info {};
  if (FileCalls::Current().Stat(path, &info) != 0) return {};
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = static_cast<uint64_t>(info.st_dev);
  stamp.inode = static_cast<uint64_t>(info.st_ino);
  stamp.size = static_cast<int64_t>(info.st_size);
  // E.g. 12 s and 5 ns give 12000000005.
  stamp.modified_ns =
      static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return stamp;
}

}  // namespace tarnvel
