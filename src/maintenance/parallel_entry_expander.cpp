/*
 * The constructor turns the plans into jobs and starts the workers. Each worker claims jobs in
 * order under mutex_, waits for a gated job's decision, and expands the job through its own
 * archive handle into pieces. held_ counts bytes reserved or waiting across all jobs and stays
 * within budget_, except for the job at head_. Take drops the jobs passed over and returns an
 * Expanded stream; its Read consumes pieces, releases their bytes and wakes the workers.
 */
#include "maintenance/parallel_entry_expander.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "archive/bz_errors.h"
#include "archive/bz_streams.h"
#include "archive/entry_stream.h"
#include "platform/file_stream.h"
#include "platform/positional_file_reader.h"

namespace tarnvel {

namespace {
// How often the taking thread, waiting for a piece, lets the waiting callback run.
constexpr auto kWaitingTurn = std::chrono::milliseconds(50);
}  // namespace

ParallelEntryExpander::ParallelEntryExpander(const LoadedCatalogue& catalogue,
                                             std::vector<ReadPlan> plans, int threads,
                                             int64_t budget, std::function<void()> while_waiting)
    : catalogue_(catalogue), budget_(budget), while_waiting_(std::move(while_waiting)) {
  jobs_.reserve(plans.size());
  for (ReadPlan& plan : plans) {
    jobs_.emplace_back();
    jobs_.back().plan = plan;
  }
  // At least one worker and never more workers than jobs, so an empty plan list starts none.
  const size_t count = std::min<size_t>(static_cast<size_t>(std::max(threads, 1)), jobs_.size());
  for (size_t i = 0; i < count; ++i) {
    // Each worker opens its own FileStream from the path, so concurrent expansions never share one
    // handle.
    workers_.emplace_back([this] { Work(catalogue_.ArchivePath); });
  }
}

ParallelEntryExpander::~ParallelEntryExpander() {
  {
    std::lock_guard lock(mutex_);
    // stopping_ is set under the lock so every wait predicate sees it; clearing workers_ then
    // joins each jthread.
    stopping_ = true;
  }
  work_changed_.notify_all();
  workers_.clear();
}

void ParallelEntryExpander::Drop(Job& job) {
  job.dropped = true;
  held_ -= job.held;
  job.held = 0;
  job.pieces.clear();
}

ParallelEntryExpander::Expanded& ParallelEntryExpander::Take(size_t index) {
  {
    std::lock_guard lock(mutex_);
    if (index >= jobs_.size() || (taken_ && index <= head_)) {
      throw std::logic_error("entries are taken once each, in the order planned");
    }
    // Every job from the previous head up to index is dropped, the previous head included; e.g.
    // head 2 then Take(5) drops 2, 3 and 4 and frees their bytes.
    for (size_t i = taken_ ? head_ : 0; i < index; ++i) Drop(jobs_[i]);
    head_ = index;
    // Replacing taken_ destroys the previous Expanded, which is why one is valid only until the
    // next Take.
    taken_.reset(new Expanded(*this, jobs_[index]));
  }
  work_changed_.notify_all();
  return *taken_;
}

void ParallelEntryExpander::Decide(size_t index, bool expand) {
  {
    std::lock_guard lock(mutex_);
    jobs_.at(index).decision = expand ? 1 : -1;
  }
  work_changed_.notify_all();
}

void ParallelEntryExpander::Work(const std::string& archive_path) {
  std::unique_ptr<FileStream> archive;
  std::exception_ptr open_failure;
  try {
    archive = std::make_unique<FileStream>(archive_path, FileStream::Mode::kOpenRead);
  } catch (...) {
    open_failure = std::current_exception();
  }
  std::vector<char> scratch;  // what one read delivers, before it becomes a piece
  std::unique_lock lock(mutex_);
  while (!stopping_ && next_job_ < jobs_.size()) {
    Job& job = jobs_[next_job_++];
    if (job.dropped) continue;
    if (job.plan.gated) {
      // A gated job holds this worker until Decide, a drop or shutdown; a job passed over (-1) is
      // marked finished with no pieces, which Read reports as the end.
      work_changed_.wait(lock, [&] { return stopping_ || job.dropped || job.decision != 0; });
    }
    if (!stopping_ && !job.dropped && (!job.plan.gated || job.decision == 1)) {
      if (open_failure) {
        // The open failure becomes the job's only piece, so the taker's first Read rethrows it.
        job.pieces.push_back({{}, open_failure});
      } else {
        Expand(*archive, job, scratch, lock);
      }
    }
    job.finished = true;
    piece_arrived_.notify_all();
  }
}

void ParallelEntryExpander::Expand(FileStream& archive, Job& job, std::vector<char>& scratch,
                                   std::unique_lock<std::mutex>& lock) {
  const ReadPlan plan = job.plan;
  lock.unlock();
  PositionalFileReader reader(archive);
  EntryStream window(reader, catalogue_.StreamOffset(plan.entry),
                     catalogue_.Record(plan.entry).compressed_size);
  std::unique_ptr<TBZDecompressionStream> stream;
  std::exception_ptr start_failure;
  try {
    stream = std::make_unique<TBZDecompressionStream>(window);
  } catch (...) {
    start_failure = std::current_exception();
  }
  lock.lock();
  if (start_failure) {
    job.pieces.push_back({{}, start_failure});
    return;
  }
  // The entry being taken may hold this much beyond the budget, so it always moves on.
  const int64_t head_allowance = std::max<int64_t>(budget_ / 4, plan.piece);
  if (scratch.size() < static_cast<size_t>(plan.piece)) scratch.resize(static_cast<size_t>(plan.piece));
  int64_t delivered = 0;
  bool end_checked = false;
  for (;;) {
    int32_t want = plan.piece;
    // With a known size, reads are cut to the bytes still due, then one 1-byte read checks the
    // end; e.g. size 100000 with piece 65536 reads 65536, then 34464, then 1.
    if (plan.size >= 0) {
      if (delivered < plan.size) {
        want = static_cast<int32_t>(std::min<int64_t>(plan.size - delivered, plan.piece));
      } else if (!end_checked) {
        want = 1;
        end_checked = true;
      } else {
        return;
      }
    }
    // The head job passes on its own allowance even while held_ is over budget; e.g. a 64 MiB
    // budget lets it hold max(16 MiB, piece) itself, while the other jobs wait until held_ + want
    // fits.
    work_changed_.wait(lock, [&] {
      if (stopping_ || job.dropped) return true;
      if (&jobs_[head_] == &job && job.held + want <= head_allowance) return true;
      return held_ + want <= budget_;
    });
    if (stopping_ || job.dropped) return;
    // want is reserved before the read, so workers reading in parallel cannot together overshoot
    // the budget; the part that did not arrive is given back below.
    held_ += want;
    job.held += want;
    lock.unlock();
    Piece piece;
    int32_t got = 0;
    try {
      got = stream->Read(scratch.data(), want);
    } catch (...) {
      piece.failure = std::current_exception();
    }
    // A piece holds exactly what arrived: a small file's bytes take little of the budget.
    if (!piece.failure && got > 0) piece.bytes.assign(scratch.data(), scratch.data() + got);
    lock.lock();
    // A job dropped during the read keeps nothing, and its whole reservation returns to held_.
    const int64_t kept = job.dropped ? 0 : static_cast<int64_t>(piece.bytes.size());
    held_ -= want - kept;
    job.held -= want - kept;
    if (job.dropped) return;
    // A failure or a read of 0 bytes ends the job; the empty piece is what Read reports as the
    // stream's end.
    const bool ended = piece.failure || got <= 0;
    job.pieces.push_back(std::move(piece));
    piece_arrived_.notify_all();
    if (ended) return;
    delivered += got;
    // Stops where the using code would stop: after the read that passed limit, or after a short
    // read when the plan says so.
    if (delivered > plan.limit || (plan.stop_when_short && got < want)) return;
  }
}

int32_t ParallelEntryExpander::Expanded::Read(void* buffer, int32_t count) {
  std::unique_lock lock(owner_.mutex_);
  for (;;) {
    if (!job_.pieces.empty()) {
      Piece& front = job_.pieces.front();
      if (front.failure) std::rethrow_exception(front.failure);
      if (front.bytes.empty()) return 0;  // the stream's end
      const size_t left = front.bytes.size() - front_offset_;
      const size_t n = std::min(left, static_cast<size_t>(std::max(count, 0)));
      std::memcpy(buffer, front.bytes.data() + front_offset_, n);
      front_offset_ += n;
      // A piece's bytes leave held_ only once fully read; the workers are then woken because
      // budget has been freed.
      if (front_offset_ == front.bytes.size()) {
        owner_.held_ -= static_cast<int64_t>(front.bytes.size());
        job_.held -= static_cast<int64_t>(front.bytes.size());
        job_.pieces.pop_front();
        front_offset_ = 0;
        lock.unlock();
        owner_.work_changed_.notify_all();
      } else {
        lock.unlock();
      }
      delivered_ += static_cast<int64_t>(n);
      if (OnProgress) OnProgress(delivered_);
      return static_cast<int32_t>(n);
    }
    if (job_.finished) return 0;
    // When 50 ms pass without a piece, the waiting callback runs with mutex_ released, so the
    // callback never runs while holding the lock.
    if (owner_.piece_arrived_.wait_for(lock, kWaitingTurn) == std::cv_status::timeout &&
        owner_.while_waiting_) {
      lock.unlock();
      owner_.while_waiting_();
      lock.lock();
    }
  }
}

int32_t ParallelEntryExpander::Expanded::Write(const void*, int32_t) {
  throw EBZDecompressionError(kInvalidStreamOperation);
}

int64_t ParallelEntryExpander::Expanded::Seek(int64_t offset, Origin origin) {
  // Only a position query is served, answered with the bytes delivered; any other seek throws, as
  // Write does.
  if (offset == 0 && origin == Origin::kCurrent) return delivered_;
  throw EBZDecompressionError(kInvalidStreamOperation);
}

}  // namespace tarnvel
