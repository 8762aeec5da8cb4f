#include "backup/ordered_file_compressor.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "archive/bz_block_cuts.h"
#include "archive/bz_streams.h"
#include "archive/parallel_bz_compressor.h"
#include "platform/file_stream.h"

namespace tarnvel {

namespace {

constexpr auto kPendingMessagesInterval = std::chrono::milliseconds(50);

// A worker's stream in memory; only written to.
class StringSink : public Stream {
 public:
  explicit StringSink(std::string& bytes) : bytes_(bytes) {}
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void* buffer, int32_t count) override {
    bytes_.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
    return count;
  }
  int64_t Seek(int64_t, Origin) override { return static_cast<int64_t>(bytes_.size()); }

 private:
  std::string& bytes_;
};

// Compresses input from its position to its end into one bzip2 stream at destination and
// returns the bytes read. go_on sees the bytes read so far and the latest read's count after
// each read; false stops the reading there.
int64_t CompressToEnd(FileStream& input, Stream& destination, std::vector<char>& buffer,
                      const std::function<bool(int64_t, int32_t)>& go_on,
                      std::function<void()> after_library_call) {
  TBZCompressionStream compressor(BZBlockSize::k9, destination);
  compressor.OnProgress = std::move(after_library_call);
  buffer.resize(TCustomBZip2Stream::kBufferSize);
  int64_t size = 0;
  for (;;) {
    const int32_t got = input.Read(buffer.data(), TCustomBZip2Stream::kBufferSize);
    if (got == 0) break;
    size += got;
    if (!go_on(size, got)) return size;
    compressor.WriteBuffer(buffer.data(), got);
  }
  compressor.Finish();
  return size;
}

// The run's Progress as ParallelBzCompressor sees it for one file: the file's bytes and the
// pending messages pass through, the cancel request does not, because the run asks
// "Cancel Backup?" between files.
class CancelHoldingProgress : public Progress {
 public:
  CancelHoldingProgress(Progress& run, int64_t file_size) : run_(run), bytes_(*this, file_size) {}
  void ProcessPendingMessages() override {
    PassOnBytes();
    run_.ProcessPendingMessages();
  }
  void PassOnBytes() {
    const int64_t done = byte_meter().Report().bytes_done;
    run_.AddFileBytes(done - passed_on_);
    passed_on_ = done;
  }

 private:
  Progress& run_;
  ByteProgressScope bytes_;
  int64_t passed_on_ = 0;
};

}  // namespace

OrderedFileCompressor::OrderedFileCompressor(const std::vector<std::string>& files, int threads,
                                             int64_t largest_file, Progress& progress)
    : files_(files), threads_(std::max(threads, 1)), largest_file_(largest_file),
      progress_(progress) {
  if (threads_ == 1) return;
  try {
    for (int i = 0; i < threads_; ++i) workers_.emplace_back([this] { RunWorker(); });
  } catch (...) {
    StopWorkers();  // the threads already started would wait for work forever
    throw;
  }
}

OrderedFileCompressor::~OrderedFileCompressor() { StopWorkers(); }

void OrderedFileCompressor::StopWorkers() {
  {
    std::lock_guard lock(mutex_);
    stop_.store(true);
  }
  may_claim_.notify_all();
  workers_.clear();
}

int64_t OrderedFileCompressor::AppendNext(Stream& destination) {
  const std::string& path = files_[next_];
  if (workers_.empty()) {
    ++next_;
    return CompressAtItsTurn(path, destination);
  }
  const Slot slot = TakeNextSlot();
  if (slot.error) std::rethrow_exception(slot.error);
  if (slot.state == Slot::State::kAtItsTurn) return CompressOnAllThreads(path, destination);
  if (slot.size > largest_file_) return slot.size;
  destination.WriteBuffer(slot.stream.data(), static_cast<int32_t>(slot.stream.size()));
  progress_.AddFileBytes(slot.size);
  return slot.size;
}

// The one-thread way: read, compress and write as the file goes, reporting as it goes.
int64_t OrderedFileCompressor::CompressAtItsTurn(const std::string& path, Stream& destination) {
  FileStream input(path, FileStream::Mode::kOpenRead);
  if (input.Size() > largest_file_) return input.Size();
  // A file still growing while it is read is cut off past the limit and left out by the caller.
  return CompressToEnd(
      input, destination, buffer_,
      [this](int64_t size, int32_t got) {
        progress_.AddFileBytes(got);
        return size <= largest_file_;
      },
      [this] { progress_.ProcessPendingMessages(); });
}

// The bytes the file holds when it is opened are compressed; a file that changes while it is
// read fails with a FileError instead of giving a stream of mixed contents.
int64_t OrderedFileCompressor::CompressOnAllThreads(const std::string& path,
                                                    Stream& destination) {
  FileStream input(path, FileStream::Mode::kOpenRead);
  const int64_t size = input.Size();
  if (size > largest_file_) return size;
  CancelHoldingProgress file_progress(progress_, size);
  ParallelBzCompressor(threads_, file_progress)
      .Compress(input.descriptor(), path, size, destination);
  file_progress.PassOnBytes();
  return size;
}

OrderedFileCompressor::Slot OrderedFileCompressor::TakeNextSlot() {
  std::unique_lock lock(mutex_);
  const auto ready = [this] {
    return !slots_.empty() && slots_.front().state != Slot::State::kPending;
  };
  while (!slot_done_.wait_for(lock, kPendingMessagesInterval, ready)) {
    lock.unlock();
    progress_.ProcessPendingMessages();
    lock.lock();
  }
  Slot slot = std::move(slots_.front());
  slots_.pop_front();
  ++next_;
  waiting_bytes_ -= slot.cost;
  lock.unlock();
  may_claim_.notify_all();
  return slot;
}

void OrderedFileCompressor::RunWorker() {
  std::vector<char> buffer;
  std::unique_lock lock(mutex_);
  for (;;) {
    may_claim_.wait(lock, [this] {
      return stop_.load() || claimed_ == files_.size() || waiting_bytes_ < kWaitingBudget;
    });
    if (stop_.load() || claimed_ == files_.size()) return;
    const size_t index = claimed_++;
    slots_.emplace_back();
    lock.unlock();
    Slot done = CompressAhead(files_[index], buffer);
    lock.lock();
    if (stop_.load()) return;
    done.cost = static_cast<int64_t>(done.stream.capacity() + sizeof(Slot));
    waiting_bytes_ += done.cost;
    slots_[index - next_] = std::move(done);
    slot_done_.notify_all();
  }
}

// A worker's part: files up to kAheadLimit are compressed into memory as they are read; bigger
// ones, also those that grow past it while they are read, are left to their turn.
OrderedFileCompressor::Slot OrderedFileCompressor::CompressAhead(const std::string& path,
                                                                 std::vector<char>& buffer) {
  Slot slot;
  slot.state = Slot::State::kCompressed;
  try {
    FileStream input(path, FileStream::Mode::kOpenRead);
    slot.size = input.Size();
    if (slot.size > largest_file_) return slot;
    if (slot.size <= kAheadLimit) {
      StringSink sink(slot.stream);
      slot.size = CompressToEnd(
          input, sink, buffer,
          [this](int64_t size, int32_t) { return !stop_.load() && size <= kAheadLimit; }, {});
    }
    if (slot.size > kAheadLimit) {
      slot.state = Slot::State::kAtItsTurn;
      slot.stream = std::string();
    }
  } catch (...) {
    slot.error = std::current_exception();
  }
  return slot;
}

}  // namespace tarnvel
