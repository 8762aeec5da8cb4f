#include "platform/file_range_copy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tarnvel {

namespace {
// One call's share, well inside what the kernel takes at once.
constexpr int64_t kLargestCall = 1LL << 30;
}  // namespace

int64_t CopyFileRange(int source, int64_t source_offset, int destination,
                      int64_t destination_offset, int64_t count) {
  off64_t from = source_offset;
  off64_t to = destination_offset;
  int64_t copied = 0;
  while (copied < count) {
    const ssize_t moved =
        ::copy_file_range(source, &from, destination, &to,
                          static_cast<size_t>(std::min(count - copied, kLargestCall)), 0);
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) break;
    copied += moved;
  }
  return copied;
}

}  // namespace tarnvel
