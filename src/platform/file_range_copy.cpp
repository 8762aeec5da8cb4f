/*
 * Copies a range inside the kernel through the current FileCalls, at most 1 GiB per call; passing
 * offset pointers keeps both descriptors' positions unchanged.
 */
#include "platform/file_range_copy.h"

#include <algorithm>
#include <cerrno>

#include "platform/file_calls.h"

namespace tarnvel {

namespace {
// One call's share, well inside what the kernel takes at once.
constexpr int64_t kLargestCall = 1LL << 30;
}  // namespace

int64_t CopyFileRange(int source, int64_t source_offset, int destination,
                      int64_t destination_offset, int64_t count) {
  off_t from = source_offset;
  off_t to = destination_offset;
  int64_t copied = 0;
  while (copied < count) {
    const ssize_t moved =
        FileCalls::Current().CopyRange(source, &from, destination, &to,
                                       static_cast<size_t>(std::min(count - copied, kLargestCall)));
    // EINTR retries; a 0 (source end) or any other failure stops the loop and returns the bytes
    // copied so far.
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) break;
    copied += moved;
  }
  return copied;
}

}  // namespace tarnvel
