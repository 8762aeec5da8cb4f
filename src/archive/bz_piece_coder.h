#pragma once
// The work of one thread of ParallelBzCompressor: read one block's input from a file with
// pread, in slices, and code it as a bzip2 stream of its own.
//
// Errors: FileError naming the path when a read fails or the file ends before the block does;
// EBZCompressionError when libbz2 fails.

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "archive/bz_block_cuts.h"

namespace tarnvel {

// The one-block bzip2 stream of block's input, or nothing when stop was set on the way.
// buffer is the caller's reusable read buffer (its size is the slice size).
std::optional<std::string> CodePiece(int descriptor, const std::string& path,
                                     const BzBlockExtent& block, std::vector<char>& buffer,
                                     const std::atomic<bool>& stop);

}  // namespace tarnvel
