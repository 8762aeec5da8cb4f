/*
 * Compresses one file in parallel while producing the same output as single-threaded compression.
 * The calling thread scans the file with BlockScanner to learn each block's extent and CRC, then
 * queues each extent as a Piece on a WorkQueue. A WorkerPool of threads codes the pieces
 * independently. The calling thread takes the pieces strictly in scan order, checks each coded
 * block's CRC against the scan's, and splices the block into the destination. The WorkQueue mutex
 * guards the waiting list and each piece's result fields.
 */
#include "archive/parallel_bz_compressor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "archive/bz_block_cuts.h"
#include "archive/bz_block_splice.h"
#include "archive/bz_piece_coder.h"
#include "platform/file_error.h"
#include "platform/file_stream.h"
#include "platform/positional_file_reader.h"

namespace tarnvel {

namespace {

constexpr size_t kSliceSize = 1 << 20;
constexpr int kPiecesPerThread = 2;
constexpr auto kPendingMessagesInterval = std::chrono::milliseconds(50);

// The cut pass: reads the file once in order and hands out its blocks one by one.
class BlockScanner {
 public:
  BlockScanner(int descriptor, const std::string& path, int64_t size)
      : descriptor_(descriptor), path_(path), size_(size), buffer_(kSliceSize) {}

  // One slice may yield no block or several, so reading continues until a block is ready or the
  // cutter has been finished, which flushes the last block.
  std::optional<BzBlockExtent> Next() {
    while (ready_.empty() && !finished_) {
      if (offset_ < size_) {
        const size_t slice = static_cast<size_t>(std::min<int64_t>(size_ - offset_, kSliceSize));
        ReadExactlyAt(descriptor_, path_, offset_, buffer_.data(), slice);
        cutter_.Feed(reinterpret_cast<const unsigned char*>(buffer_.data()), slice);
        offset_ += static_cast<int64_t>(slice);
      } else {
        cutter_.Finish();
        finished_ = true;
      }
      for (const BzBlockExtent& block : cutter_.TakeBlocks()) ready_.push_back(block);
    }
    if (ready_.empty()) return std::nullopt;
    const BzBlockExtent block = ready_.front();
    ready_.pop_front();
    return block;
  }

 private:
  int descriptor_;
  // Held by reference: the path string must outlive the scanner.
  const std::string& path_;
  int64_t size_;
  int64_t offset_ = 0;
  bool finished_ = false;
  std::vector<char> buffer_;
  BzBlockCutter cutter_;
  std::deque<BzBlockExtent> ready_;
};

struct Piece {
  BzBlockExtent block;
  std::string stream;  // the one-block stream, once done
  std::exception_ptr error;
  bool done = false;
};

// Pieces waiting for a worker, and the signal that one is done. Workers stop when stop is set.
struct WorkQueue {
  std::mutex mutex;
  std::condition_variable work_ready;
  std::condition_variable piece_done;
  std::deque<Piece*> waiting;
  std::atomic<bool> stop{false};
};

void RunWorker(WorkQueue& queue, int descriptor, const std::string& path) {
  std::vector<char> buffer(kSliceSize);
  for (;;) {
    Piece* piece = nullptr;
    {
      std::unique_lock lock(queue.mutex);
      // A set stop wins over waiting work, so pieces still queued are dropped once the pool stops.
      queue.work_ready.wait(lock, [&] { return queue.stop.load() || !queue.waiting.empty(); });
      if (queue.stop.load()) return;
      piece = queue.waiting.front();
      queue.waiting.pop_front();
    }
    std::optional<std::string> stream;
    std::exception_ptr error;
    try {
      stream = CodePiece(descriptor, path, piece->block, buffer, queue.stop);
    } catch (...) {
      error = std::current_exception();
    }
    if (!stream && !error) return;  // stopped
    {
      std::lock_guard lock(queue.mutex);
      // Stream, error and done are written under the mutex the calling thread waits on, so once it
      // sees done, the other fields are complete.
      if (stream) piece->stream = std::move(*stream);
      piece->error = error;
      piece->done = true;
    }
    queue.piece_done.notify_all();
  }
}

// The worker threads; they stop and are joined when the pool goes.
class WorkerPool {
 public:
  WorkerPool(int threads, WorkQueue& queue, int descriptor, const std::string& path)
      : queue_(queue) {
    try {
      for (int i = 0; i < threads; ++i) {
        // path is captured by reference and must outlive the pool; the jthreads join when threads_
        // is destroyed, after the destructor has run Stop.
        threads_.emplace_back([&queue, descriptor, &path] { RunWorker(queue, descriptor, path); });
      }
    } catch (...) {
      Stop();  // the threads already started would wait for work forever
      throw;
    }
  }
  ~WorkerPool() { Stop(); }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

 private:
  void Stop() {
    {
      std::lock_guard lock(queue_.mutex);
      // Setting stop under the mutex means a worker cannot miss the wake-up between testing its
      // predicate and starting to wait.
      queue_.stop.store(true);
    }
    queue_.work_ready.notify_all();
  }

  WorkQueue& queue_;
  std::vector<std::jthread> threads_;
};

}  // namespace

ParallelBzCompressor::ParallelBzCompressor(int threads, Progress& progress)
    : threads_(std::max(threads, 1)), progress_(progress) {}

ParallelBzCompressor::Outcome ParallelBzCompressor::Compress(const std::string& path, int64_t size,
                                                             Stream& destination) {
  FileStream file(path, FileStream::Mode::kOpenRead);
  // file stays open until the inner Compress returns, because it is destroyed only on leaving this
  // call.
  return Compress(file.descriptor(), path, size, destination);
}

ParallelBzCompressor::Outcome ParallelBzCompressor::Compress(int descriptor,
                                                             const std::string& path, int64_t size,
                                                             Stream& destination) {
  BlockScanner scanner(descriptor, path, size);
  BzBlockSplicer splicer(destination);
  // Declared before the workers, so the pieces outlive them when an error unwinds.
  std::deque<std::unique_ptr<Piece>> in_flight;
  WorkQueue queue;
  WorkerPool workers(threads_, queue, descriptor, path);
  // At most two pieces per thread are queued or being coded: with 4 threads, scanning pauses at 8
  // outstanding pieces until the oldest is written.
  const size_t in_flight_limit = static_cast<size_t>(threads_) * kPiecesPerThread;
  bool scanned = false;

  for (;;) {
    while (!scanned && in_flight.size() < in_flight_limit) {
      const std::optional<BzBlockExtent> block = scanner.Next();
      if (!block) {
        scanned = true;
        break;
      }
      in_flight.push_back(std::make_unique<Piece>());
      in_flight.back()->block = *block;
      {
        std::lock_guard lock(queue.mutex);
        queue.waiting.push_back(in_flight.back().get());
      }
      queue.work_ready.notify_one();
    }
    if (in_flight.empty()) break;

    Piece& next = *in_flight.front();
    for (;;) {
      std::unique_lock lock(queue.mutex);
      // The wait gives up every 50 ms so pending messages are processed on this thread while the
      // oldest piece is coded.
      if (queue.piece_done.wait_for(lock, kPendingMessagesInterval, [&] { return next.done; }))
        break;
      lock.unlock();
      progress_.ProcessPendingMessages();
    }
    // A worker's exception is rethrown only when its piece reaches the front, so errors surface in
    // file order.
    if (next.error) std::rethrow_exception(next.error);
    const BzCodedBlock block = ExtractSingleBlock(next.stream);
    // The scan's CRC and the worker's differ when the bytes read in the two passes differ.
    if (block.crc != next.block.crc) {
      throw FileError("Cannot read file \"" + path + "\". It changed while it was compressed",
                      path);
    }
    splicer.Append(block);
    progress_.AddFileBytes(next.block.size);
    in_flight.pop_front();
    // Cancellation is checked only after a piece is written; returning here skips splicer.Finish,
    // and unwinding stops and joins the workers.
    if (progress_.CancelRequested()) return Outcome::kCancelled;
  }
  splicer.Finish();
  return Outcome::kDone;
}

}  // namespace tarnvel
