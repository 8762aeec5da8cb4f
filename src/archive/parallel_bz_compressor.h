#pragma once
// Compresses one file into exactly the bytes TBZCompressionStream writes for it at block size 9
// (the bytes of `bzip2 -9 -c`), on several threads. The calling thread finds libbz2's block
// cuts in one pass (BzBlockCutter); worker threads read their piece with pread and code it as a
// one-block stream; the calling thread splices the blocks in order into the destination.
// Workers never hold a piece's input (a block of zeros takes ~46 MB of it), only a read buffer
// and their coded block, and at most two pieces per thread are under way at a time.
//
// Everything the caller sees happens on its own thread: destination writes, AddFileBytes for
// each piece written, ProcessPendingMessages while it waits for a worker, and the
// CancelRequested() check between pieces, after which Compress stops and reports kCancelled
// (the destination then holds an unfinished stream; the caller takes it back).
// Errors: FileError naming the path when the file cannot be read, ends early, or changes
// between the cut pass and a worker's read; EBZCompressionError when libbz2 fails.

#include <cstdint>
#include <string>

#include "core/progress.h"
#include "platform/stream.h"

namespace tarnvel {

class ParallelBzCompressor {
 public:
  enum class Outcome { kDone, kCancelled };

  // threads below 1 count as 1.
  ParallelBzCompressor(int threads, Progress& progress);

  // Compresses the first size bytes of the file open for reading as descriptor.
  Outcome Compress(int descriptor, const std::string& path, int64_t size, Stream& destination);
  Outcome Compress(const std::string& path, int64_t size, Stream& destination);

 private:
  int threads_;
  Progress& progress_;
};

}  // namespace tarnvel
