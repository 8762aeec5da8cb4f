#include "maintenance/entry_reader.h"

#include <algorithm>
#include <cstdint>

#include "maintenance/entry_file_writer.h"

namespace tarnvel {

namespace {

// The most bytes one bzip2 block can deliver: 900,000 bytes before the first run-length
// stage, where every 5 bytes (4 equal bytes and a count) expand to at most 259.
constexpr int64_t kLargestBlockOutput = 900000LL * 259 / 5 + 259;

// The bytes expanded ahead that may wait for their turn at once.
constexpr int64_t kExpandedBudget = 32LL << 20;

std::string ExtraBytesText(int64_t extra) {
  return "its data section holds " + std::to_string(extra) + " bytes more than its entries";
}

}  // namespace

EntryReader::EntryReader(const LoadedCatalogue& catalogue, Progress* progress)
    : catalogue_(catalogue),
      progress_(progress),
      archive_(catalogue.ArchivePath, FileStream::Mode::kOpenRead) {
  if (catalogue_.ArchiveVersion == 1) {
    // The prefix's D may claim more than the file holds; the window stops at the file's end
    // and the decompressor then reports the stream as cut short.
    const int64_t available = std::max<int64_t>(0, archive_.Size() - catalogue_.data_offset);
    whole_window_ = std::make_unique<EntryStream>(
        archive_, catalogue_.data_offset, std::min(catalogue_.data_length, available));
    whole_stream_ = std::make_unique<TBZDecompressionStream>(*whole_window_);
    Watch(*whole_stream_, false);
  }
}

EntryReader::~EntryReader() {
  for (const auto& waiting : waiting_) DropEntryTemporary(waiting.target, waiting.temporary);
}

void EntryReader::ThrowIfCut(int32_t entry) const {
  if (catalogue_.IsCut(entry)) throw EntryWriteError("the archive ends inside its data", true);
}

void EntryReader::Watch(TBZDecompressionStream& stream, bool entry_of_its_own) {
  if (progress_ == nullptr) return;
  stream.OnProgress = [this, &stream, entry_of_its_own] {
    if (entry_of_its_own) progress_->SetFileBytes(stream.TotalDelivered());
    progress_->ProcessPendingMessages();
  };
}

void EntryReader::ExpandAhead(const std::vector<int32_t>& entries, EntryUse use, int threads) {
  if (catalogue_.ArchiveVersion == 1 || threads <= 1) return;
  std::vector<ReadPlan> plans;
  expanded_entries_.clear();
  for (const int32_t entry : entries) {
    if (catalogue_.IsCut(entry)) continue;
    const int64_t size = catalogue_.Record(entry).size;
    ReadPlan plan;
    plan.entry = entry;
    plan.piece = kEntryReadPiece;
    // As WriteEntryFile reads a whole stream, and as CountBytes reads one.
    if (use == EntryUse::kWrite) {
      plan.size = std::max<int64_t>(0, size);
    } else {
      plan.limit = size;
    }
    plans.push_back(plan);
    expanded_entries_.push_back(entry);
  }
  auto while_waiting = [this] {
    if (progress_ != nullptr) progress_->ProcessPendingMessages();
  };
  expander_ = std::make_unique<ParallelEntryExpander>(catalogue_, std::move(plans), threads,
                                                      kExpandedBudget, while_waiting);
}

Stream* EntryReader::TakeExpanded(int32_t entry) {
  if (!expander_) return nullptr;
  const auto it = std::lower_bound(expanded_entries_.begin(), expanded_entries_.end(), entry);
  if (it == expanded_entries_.end() || *it != entry) return nullptr;
  auto& expanded = expander_->Take(static_cast<size_t>(it - expanded_entries_.begin()));
  if (progress_ != nullptr) {
    expanded.OnProgress = [this](int64_t delivered) {
      progress_->SetFileBytes(delivered);
      progress_->ProcessPendingMessages();
    };
  }
  return &expanded;
}

void EntryReader::Break(const EntryWriteError& error) {
  // A stream that came to its sound end has had every block checked: what waits is proven.
  // Otherwise what lies further back than one block can reach was checked before the block
  // that failed began.
  SettleProven(error.data_ended());
  broken_reason_ = error.what();
  // Entries not yet proven may lie in the block that failed: none of them is put in place.
  FailWaiting(broken_reason_);
}

void EntryReader::FailWaiting(const std::string& reason) {
  for (const auto& waiting : waiting_) {
    DropEntryTemporary(waiting.target, waiting.temporary);
    settled_.push_back({waiting.entry, waiting.target.path, reason, true});
  }
  waiting_.clear();
}

void EntryReader::SettleProven(bool everything) {
  const int64_t delivered = whole_stream_->TotalDelivered();
  auto it = waiting_.begin();
  for (; it != waiting_.end(); ++it) {
    if (!everything && it->end + kLargestBlockOutput > delivered) break;
    try {
      CommitEntryFile(it->target, it->temporary);
      settled_.push_back({it->entry, it->target.path, "", false});
    } catch (const EntryWriteError& error) {
      settled_.push_back({it->entry, it->target.path, error.what(), false});
    }
  }
  waiting_.erase(waiting_.begin(), it);
}

void EntryReader::MoveSharedStreamTo(int32_t entry) {
  if (!broken_reason_.empty()) throw EntryWriteError(broken_reason_, true);
  try {
    for (; next_entry_ < entry; ++next_entry_) {
      SkipBytes(*whole_stream_, catalogue_.Record(next_entry_).size);
    }
  } catch (const EntryWriteError& error) {
    Break(error);
    throw;
  }
  SettleProven(false);
}

void EntryReader::WriteTo(int32_t entry, const std::string& destination) {
  WriteTo(entry, PlainEntryTarget(destination));
}

void EntryReader::WriteTo(int32_t entry, const EntryTarget& target) {
  const int64_t size = catalogue_.Record(entry).size;
  if (catalogue_.ArchiveVersion != 1) {
    ThrowIfCut(entry);
    if (Stream* expanded = TakeExpanded(entry)) {
      WriteEntryFile(*expanded, size, target, true);
    } else {
      EntryStream window(archive_, catalogue_.StreamOffset(entry), catalogue_.Record(entry).compressed_size);
      TBZDecompressionStream stream(window);
      Watch(stream, true);
      WriteEntryFile(stream, size, target, true);
    }
    settled_.push_back({entry, target.path, "", false});
    return;
  }
  MoveSharedStreamTo(entry);
  int64_t consumed = 0;
  try {
    const std::string temporary =
        WriteEntryTemporary(*whole_stream_, size, target, false, &consumed);
    waiting_.push_back({entry, temporary, target, whole_stream_->TotalDelivered()});
  } catch (const EntryWriteError& error) {
    if (error.source_failed()) {
      Break(error);
      throw;
    }
    // The destination failed: step over the rest of this entry so the next one lines up.
    try {
      SkipBytes(*whole_stream_, size - consumed);
    } catch (const EntryWriteError& skip_error) {
      Break(skip_error);
    }
    next_entry_ = entry + 1;
    throw;
  }
  next_entry_ = entry + 1;
  SettleProven(false);
}

void EntryReader::Finish() {
  if (catalogue_.ArchiveVersion != 1 || broken()) return;
  int64_t extra = 0;
  try {
    MoveSharedStreamTo(catalogue_.EntryCount());
    // The stream's end proves its last block.
    extra = CountBytes(*whole_stream_, INT64_MAX);
  } catch (const EntryWriteError& error) {
    if (!broken()) Break(error);
    return;
  }
  // Bytes no entry owns mean the sizes do not cut the stream where the files were joined, so
  // no entry still waiting can be trusted: all fail. A catalogue that lost its last records
  // explains them.
  if (extra > 0 && !catalogue_.catalogue_cut) {
    FailWaiting(ExtraBytesText(extra));
    return;
  }
  SettleProven(true);
}

std::vector<SettledEntry> EntryReader::TakeSettled() {
  std::vector<SettledEntry> taken;
  taken.swap(settled_);
  return taken;
}

void EntryReader::Check(int32_t entry) {
  const int64_t size = catalogue_.Record(entry).size;
  if (catalogue_.ArchiveVersion != 1) {
    ThrowIfCut(entry);
    int64_t length = 0;
    if (Stream* expanded = TakeExpanded(entry)) {
      length = CountBytes(*expanded, size);
    } else {
      EntryStream window(archive_, catalogue_.StreamOffset(entry), catalogue_.Record(entry).compressed_size);
      TBZDecompressionStream stream(window);
      Watch(stream, true);
      length = CountBytes(stream, size);
    }
    if (length != size) {
      throw EntryWriteError("its data ends after " + std::to_string(length) + " of " +
                                std::to_string(size) + " bytes",
                            true);
    }
    return;
  }
  MoveSharedStreamTo(entry);
  try {
    SkipBytes(*whole_stream_, size);
  } catch (const EntryWriteError& error) {
    Break(error);
    throw;
  }
  next_entry_ = entry + 1;
}

void EntryReader::CheckEnd() {
  if (catalogue_.ArchiveVersion != 1) return;
  MoveSharedStreamTo(catalogue_.EntryCount());
  int64_t extra = 0;
  try {
    extra = CountBytes(*whole_stream_, INT64_MAX);
  } catch (const EntryWriteError& error) {
    Break(error);
    throw;
  }
  if (extra > 0) throw EntryWriteError(ExtraBytesText(extra), true);
}

}  // namespace tarnvel
