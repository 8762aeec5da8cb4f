#pragma once
// Copies bytes between two open files inside the kernel (copy_file_range), so a rewrite moves
// runs of kept streams without passing them through this process. Where the kernel refuses
// (another file system, a file system without support) or fails, it stops and says how far it
// came: the caller copies the rest through its streams, which report any failure as usual.

#include <cstdint>

namespace tarnvel {

// Copies up to count bytes from source at source_offset to destination at destination_offset,
// leaving both descriptors' positions as they were. Returns the bytes copied: fewer than count
// when the source ends first or the kernel stops.
int64_t CopyFileRange(int source, int64_t source_offset, int destination,
                      int64_t destination_offset, int64_t count);

}  // namespace tarnvel
