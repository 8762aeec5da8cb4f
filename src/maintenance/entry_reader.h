#pragma once
// Reads the files of the loaded archive, in ascending entry order, straight from the archive
// file: generations 2 and 3 expand each entry's own stream through a window onto it; in
// generation 1 the single stream of the whole data section is expanded once, front to back,
// and entries not asked for are skipped. Failures raise EntryWriteError naming the reason;
// once the one stream of generation 1 has failed, every later entry fails with it.

#include <cstdint>
#include <memory>
#include <string>

#include "archive/bz_streams.h"
#include "archive/entry_stream.h"
#include "core/progress.h"
#include "maintenance/loaded_catalogue.h"
#include "platform/file_stream.h"

namespace tarnvel {

class EntryReader {
 public:
  // Opens the archive file; throws FileError when it cannot be opened. With progress, pending
  // messages run after every piece the decompressor takes in, so a front end stays
  // responsive during one very large entry.
  explicit EntryReader(const LoadedCatalogue& catalogue, Progress* progress = nullptr);
  ~EntryReader();

  // Puts entry's bytes at destination (see WriteEntryFile). Entries must come in ascending
  // order. Throws EntryWriteError.
  void WriteTo(int32_t entry, const std::string& destination);
  // Expands entry and checks its length against the catalogue. Throws EntryWriteError.
  void Check(int32_t entry);
  // Generation 1: after the last entry, checks that the stream ends there.
  void CheckEnd();
  // Generation 1: the one stream has failed, so every later entry fails for the same reason.
  bool broken() const { return !broken_reason_.empty(); }

 private:
  void MoveSharedStreamTo(int32_t entry);

  void Watch(TBZDecompressionStream& stream);

  const LoadedCatalogue& catalogue_;
  Progress* progress_;
  FileStream archive_;
  // Generation 1: the one stream and the entry it stands at.
  std::unique_ptr<EntryStream> whole_window_;
  std::unique_ptr<TBZDecompressionStream> whole_stream_;
  int32_t next_entry_ = 0;
  std::string broken_reason_;
};

}  // namespace tarnvel
