#pragma once
// Expands entries of a generation-2 or generation-3 archive ahead of the thread that uses
// them, on worker threads, and hands each back as a stream of the bytes the entry's own
// decompressor delivered. A worker reads the entry with exactly the calls the using code will
// make (ReadPlan), so that code sees the same bytes in the same pieces and then the same end or
// the same failure as when it expanded the entry itself: results and messages do not depend on
// the number of threads.
//
// Entries are taken in the order planned; an entry passed over is dropped. The pieces waiting
// are held within a byte budget; the entry being taken may always go on, so a big entry streams
// through the budget and is never held whole. Everything a user sees stays on the taking
// thread: while it waits for a piece it calls the waiting callback now and then.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "maintenance/loaded_catalogue.h"
#include "platform/stream.h"

namespace tarnvel {

// How the using code reads an entry's stream, piece by piece.
struct ReadPlan {
  int32_t entry = -1;
  int32_t piece = 65536;  // bytes asked for in each read
  // >= 0: reads are cut to this many bytes in all, then one read of 1 byte checks the end.
  int64_t size = -1;
  // Reading stops once more than this many bytes have arrived.
  int64_t limit = INT64_MAX;
  // Reading stops after a read that delivered fewer bytes than asked for.
  bool stop_when_short = false;
  // The entry is expanded only once Decide() says so (a question the user answers first).
  bool gated = false;
};

class ParallelEntryExpander {
  struct Job;

 public:
  // The bytes of one planned entry as its worker delivered them. Valid until the next Take.
  class Expanded : public Stream {
   public:
    // Blocks for the next piece; rethrows the failure the worker met at this point.
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, Origin origin) override;
    // Bytes delivered so far.
    int64_t delivered() const { return delivered_; }
    // Called after every read with the bytes delivered so far.
    std::function<void(int64_t)> OnProgress;

   private:
    friend class ParallelEntryExpander;
    Expanded(ParallelEntryExpander& owner, Job& job) : owner_(owner), job_(job) {}
    ParallelEntryExpander& owner_;
    Job& job_;
    int64_t delivered_ = 0;
    size_t front_offset_ = 0;  // bytes of the first waiting piece already read
  };

  // plans in ascending entry order; threads >= 1 workers; budget: bytes of pieces held at once.
  ParallelEntryExpander(const LoadedCatalogue& catalogue, std::vector<ReadPlan> plans,
                        int threads, int64_t budget, std::function<void()> while_waiting);
  // Stops the workers (between two reads) and joins them.
  ~ParallelEntryExpander();
  ParallelEntryExpander(const ParallelEntryExpander&) = delete;
  ParallelEntryExpander& operator=(const ParallelEntryExpander&) = delete;

  // The planned entry at index (ascending from call to call); earlier ones not taken are dropped.
  Expanded& Take(size_t index);
  // For a gated plan: expand it, or pass it over.
  void Decide(size_t index, bool expand);

 private:
  struct Piece {
    std::vector<char> bytes;
    std::exception_ptr failure;  // set: the read failed here
  };
  struct Job {
    ReadPlan plan;
    std::list<Piece> pieces;  // a list allocates nothing while empty, unlike a deque
    bool finished = false;   // no more pieces will come
    bool dropped = false;    // the taking thread is done with it
    int64_t held = 0;        // bytes of its pieces waiting, or being read
    int decision = 0;        // gated: 0 open, 1 expand, -1 pass over
  };

  void Work(const std::string& archive_path);
  void Expand(class FileStream& archive, Job& job, std::vector<char>& scratch,
              std::unique_lock<std::mutex>& lock);
  void Drop(Job& job);  // with mutex_ held

  const LoadedCatalogue& catalogue_;
  std::vector<Job> jobs_;  // never resized once made: workers hold references
  int64_t budget_;
  std::function<void()> while_waiting_;

  std::mutex mutex_;
  std::condition_variable work_changed_;   // workers wait on it
  std::condition_variable piece_arrived_;  // the taking thread waits on it
  size_t next_job_ = 0;                    // the next job a worker starts
  size_t head_ = 0;                        // the job being taken: it may exceed the budget
  int64_t held_ = 0;                       // bytes of pieces not yet taken
  bool stopping_ = false;
  std::unique_ptr<Expanded> taken_;
  std::vector<std::jthread> workers_;
};

}  // namespace tarnvel
