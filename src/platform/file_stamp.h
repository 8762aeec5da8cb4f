#pragma once
// What tells one version of a file from the next without reading it: device, inode, size and
// modification time to the nanosecond. A file replaced by rename gets a new inode, so even a
// rewrite within the same clock tick is seen.

#include <cstdint>
#include <string>

namespace tarnvel {

struct FileStamp {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified_ns = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path; exists is false when there is none (or it cannot be seen).
FileStamp StampOf(const std::string& path);

}  // namespace tarnvel
