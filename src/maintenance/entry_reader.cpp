#include "maintenance/entry_reader.h"

#include <algorithm>
#include <cstdint>

#include "maintenance/entry_file_writer.h"

namespace tarnvel {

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
    Watch(*whole_stream_);
  }
}

void EntryReader::Watch(TBZDecompressionStream& stream) {
  if (progress_ != nullptr) stream.OnProgress = [this] { progress_->ProcessPendingMessages(); };
}

EntryReader::~EntryReader() = default;

void EntryReader::MoveSharedStreamTo(int32_t entry) {
  if (!broken_reason_.empty()) throw EntryWriteError(broken_reason_, true);
  try {
    for (; next_entry_ < entry; ++next_entry_) {
      SkipBytes(*whole_stream_, catalogue_.sizes[static_cast<size_t>(next_entry_)]);
    }
  } catch (const EntryWriteError& error) {
    broken_reason_ = error.what();
    throw;
  }
}

void EntryReader::WriteTo(int32_t entry, const std::string& destination) {
  const size_t i = static_cast<size_t>(entry);
  const int64_t size = catalogue_.sizes[i];
  if (catalogue_.ArchiveVersion != 1) {
    EntryStream window(archive_, catalogue_.stream_offsets[i], catalogue_.compressed_sizes[i]);
    TBZDecompressionStream stream(window);
    Watch(stream);
    WriteEntryFile(stream, size, destination, true);
    return;
  }
  MoveSharedStreamTo(entry);
  int64_t consumed = 0;
  try {
    WriteEntryFile(*whole_stream_, size, destination, false, &consumed);
  } catch (const EntryWriteError& error) {
    if (error.source_failed()) {
      broken_reason_ = error.what();
      throw;
    }
    // The destination failed: step over the rest of this entry so the next one lines up.
    try {
      SkipBytes(*whole_stream_, size - consumed);
    } catch (const EntryWriteError& skip_error) {
      broken_reason_ = skip_error.what();
    }
    next_entry_ = entry + 1;
    throw;
  }
  next_entry_ = entry + 1;
}

void EntryReader::Check(int32_t entry) {
  const size_t i = static_cast<size_t>(entry);
  const int64_t size = catalogue_.sizes[i];
  if (catalogue_.ArchiveVersion != 1) {
    EntryStream window(archive_, catalogue_.stream_offsets[i], catalogue_.compressed_sizes[i]);
    TBZDecompressionStream stream(window);
    Watch(stream);
    const int64_t length = CountBytes(stream, size);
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
    broken_reason_ = error.what();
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
    broken_reason_ = error.what();
    throw;
  }
  if (extra > 0) {
    throw EntryWriteError("its data section holds " + std::to_string(extra) +
                              " bytes more than its entries",
                          true);
  }
}

}  // namespace tarnvel
