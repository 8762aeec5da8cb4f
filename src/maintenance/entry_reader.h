#pragma once
// Reads the files of the loaded archive, in ascending entry order, straight from the archive
// file: generations 2 and 3 expand each entry's own stream through a window onto it; in
// generation 1 the single stream of the whole data section is expanded once, front to back,
// and entries not asked for are skipped.
//
// bzip2 checks a block's checksum only after delivering the block's bytes, so bytes are proven
// sound only once the decompressor has gone past the end of their block. A generation 2 or 3
// entry is read to its stream's end before it is put in place. A generation-1 entry is kept
// in a temporary file beside its destination until the stream has delivered more than the
// largest block can expand to beyond it, or has ended soundly; if the stream fails first, the
// entry fails with it. Results arrive as settled outcomes; failures found while writing an
// entry raise EntryWriteError naming the reason.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/bz_streams.h"
#include "archive/entry_stream.h"
#include "core/progress.h"
#include "maintenance/entry_file_writer.h"
#include "maintenance/loaded_catalogue.h"
#include "maintenance/parallel_entry_expander.h"
#include "platform/file_stream.h"

namespace tarnvel {

// An entry whose file is in place, or that failed after it had been written (generation 1).
struct SettledEntry {
  int32_t entry = -1;
  std::string destination;
  std::string failure;  // empty: the file is in place
  bool data_failed = false;  // the archive's data failed, not the destination
};

// What the entries expanded ahead are for: WriteTo or Check (they read differently).
enum class EntryUse { kWrite, kCheck };

class EntryReader {
 public:
  // Opens the archive file; throws FileError when it cannot be opened. With progress, pending
  // messages run after every piece the decompressor takes in, so a front end stays
  // responsive during one very large entry; an entry with a stream of its own (generations 2
  // and 3) also reports the bytes it has delivered so far as the current file's bytes.
  explicit EntryReader(const LoadedCatalogue& catalogue, Progress* progress = nullptr);
  // Removes the temporary files of entries still waiting for proof.
  ~EntryReader();

  // Generations 2 and 3 with threads above 1: entries (ascending), as WriteTo or Check will
  // take them, are expanded ahead on that many worker threads. Entries passed over are dropped.
  void ExpandAhead(const std::vector<int32_t>& entries, EntryUse use, int threads);

  // Writes entry's bytes for destination. Entries must come in ascending order. Throws
  // EntryWriteError when this entry fails now; otherwise its outcome (and perhaps those of
  // earlier generation-1 entries) can be taken with TakeSettled().
  void WriteTo(int32_t entry, const EntryTarget& target);
  // The same into a folder of the program's own, opened as it stands.
  void WriteTo(int32_t entry, const std::string& destination);
  // Generation 1: reads the stream to its end, then settles every entry still waiting (as
  // failed when the stream holds bytes no entry owns).
  void Finish();
  std::vector<SettledEntry> TakeSettled();

  // Expands entry and checks its length against the catalogue. Throws EntryWriteError.
  void Check(int32_t entry);
  // Generation 1: after the last entry, checks that the stream ends there.
  void CheckEnd();
  // Generation 1: the one stream has failed, so every later entry fails for the same reason.
  bool broken() const { return !broken_reason_.empty(); }

 private:
  struct Waiting {
    int32_t entry;
    std::string temporary;
    EntryTarget target;
    int64_t end;  // the stream's output position just after the entry's bytes
  };

  void Watch(TBZDecompressionStream& stream, bool entry_of_its_own);
  // The entry's bytes from the workers, or nullptr when it was not expanded ahead.
  Stream* TakeExpanded(int32_t entry);
  // Generations 2 and 3: an entry whose stream the end of the file cuts off fails at once.
  void ThrowIfCut(int32_t entry) const;
  void MoveSharedStreamTo(int32_t entry);
  void Break(const EntryWriteError& error);
  // Drops every waiting entry's file and settles it as failed for reason.
  void FailWaiting(const std::string& reason);
  // Puts in place the waiting entries the stream has gone far enough past (all with everything).
  void SettleProven(bool everything);

  const LoadedCatalogue& catalogue_;
  Progress* progress_;
  FileStream archive_;
  // Generation 1: the one stream and the entry it stands at.
  std::unique_ptr<EntryStream> whole_window_;
  std::unique_ptr<TBZDecompressionStream> whole_stream_;
  int32_t next_entry_ = 0;
  std::string broken_reason_;
  std::vector<Waiting> waiting_;
  std::vector<SettledEntry> settled_;
  // Generations 2 and 3: the entries expanded ahead, and the workers expanding them.
  std::vector<int32_t> expanded_entries_;
  std::unique_ptr<ParallelEntryExpander> expander_;
};

}  // namespace tarnvel
