#pragma once
// A backup run's files compressed into one bzip2 stream each (block size 9) and appended to the
// working data file in listing order, on several threads and with the bytes one thread writes.
//
// On one thread each file is read and compressed at its turn, straight into the working data
// file. On more, worker threads compress the files that come next in the list into memory, as
// far ahead as kWaitingBudget of finished streams allows, while the caller's thread appends
// each stream at its turn. Files of up to a few blocks (kAheadLimit) are among them: each worker
// then has a file of its own, and no core waits while one file's last block is coded (the
// stream of a whole file on one thread is the stream the block splicer makes of it). A bigger
// file is left to its turn and then compressed by ParallelBzCompressor on every thread,
// straight into the working data file, so no big file is ever held in memory.
//
// Everything the caller sees comes from its own thread, inside AppendNext: the file's bytes in
// Progress, ProcessPendingMessages while it waits, and the file's error, thrown as if the file
// had been read right there. Workers only read files and compress. Cancel is left to the caller,
// which looks at it between files: nothing here stops for it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/progress.h"
#include "platform/stream.h"

namespace tarnvel {

class OrderedFileCompressor {
 public:
  // Finished streams waiting for their turn hold about this much memory before workers wait.
  static constexpr int64_t kWaitingBudget = int64_t{8} << 20;
  // The largest file a worker compresses ahead into memory: four bzip2 blocks.
  static constexpr int64_t kAheadLimit = 4 * 900000;

  // files must outlive this object. A file found bigger than largest_file is not compressed.
  // threads below 1 count as 1.
  OrderedFileCompressor(const std::vector<std::string>& files, int threads, int64_t largest_file,
                        Progress& progress);
  // Stops the workers; streams not appended are dropped.
  ~OrderedFileCompressor();
  OrderedFileCompressor(const OrderedFileCompressor&) = delete;
  OrderedFileCompressor& operator=(const OrderedFileCompressor&) = delete;

  // Appends the next file's stream at destination's position and returns the bytes read from
  // the file; more than largest_file when it grew past that since it was listed (the caller
  // takes back whatever was appended). Throws the file's error (FileError naming the path,
  // EBZCompressionError) or the destination's.
  int64_t AppendNext(Stream& destination);

 private:
  // One file's result, made by a worker.
  struct Slot {
    enum class State { kPending, kCompressed, kAtItsTurn } state = State::kPending;
    std::string stream;
    int64_t size = 0;  // bytes read, or the file's size when it was not compressed
    std::exception_ptr error;
    int64_t cost = 0;  // what it counts against kWaitingBudget
  };

  int64_t CompressAtItsTurn(const std::string& path, Stream& destination);
  int64_t CompressOnAllThreads(const std::string& path, Stream& destination);
  Slot TakeNextSlot();
  void RunWorker();
  Slot CompressAhead(const std::string& path, std::vector<char>& buffer);
  void StopWorkers();

  const std::vector<std::string>& files_;
  const int threads_;
  const int64_t largest_file_;
  Progress& progress_;
  size_t next_ = 0;  // the file AppendNext appends
  std::vector<char> buffer_;

  std::mutex mutex_;
  std::condition_variable may_claim_;  // workers wait here for budget or stop
  std::condition_variable slot_done_;
  std::deque<Slot> slots_;  // files next_, next_ + 1, ... as far as workers have claimed
  size_t claimed_ = 0;      // the next file a worker takes
  int64_t waiting_bytes_ = 0;
  std::atomic<bool> stop_{false};
  std::vector<std::jthread> workers_;  // last: joined before the rest goes
};

}  // namespace tarnvel
