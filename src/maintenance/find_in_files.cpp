/*
 * Searches the decompressed contents of the chosen catalogue rows for a text, then leaves only the
 * rows that hold it selected. SearchBtnClick picks the candidates: every row, or the rows matching
 * a file filter. SearchInFiles walks the rows in Id order and tests each candidate with
 * ContentHolds. That test reads the entry's own stream through EntryHolds, or reads from the
 * workers of a ParallelEntryExpander when more than one thread is used. CloseBtnClick clears
 * searching_ and requests cancellation, and the row loop checks both before each row.
 */
#include "maintenance/find_in_files.h"

#include <algorithm>
#include <memory>

#include "archive/bz_errors.h"
#include "archive/bz_streams.h"
#include "archive/entry_stream.h"
#include "maintenance/cell_text.h"
#include "maintenance/content_matcher.h"
#include "maintenance/find_in_rows.h"
#include "maintenance/parallel_entry_expander.h"
#include "platform/file_error.h"
#include "platform/file_stream.h"
#include "platform/usable_cpus.h"

namespace tarnvel {

namespace {
// Each read asks for 262,144 bytes. The plans use the same piece, so the workers deliver the same
// pieces that ContentHolds asks for.
constexpr int32_t kSearchPiece = 1 << 18;
// The expanded bytes that may wait for their turn at once.
constexpr int64_t kExpandedBudget = 32LL << 20;
}  // namespace

void FindInFiles::Open() {
  label3_.clear();
  label4_.clear();
  label5_.clear();
}

void FindInFiles::CloseBtnClick() {
  searching_ = false;
  progress_.RequestCancel();
  progress_.ProcessPendingMessages();
}

FindInFilesResult FindInFiles::SearchBtnClick(const std::string& SearchStr,
                                              const std::string& FileFilter) {
  FindInFilesResult result;
  // With an empty text or an archive before version 2, the result is returned with searched still
  // false, and neither the selection nor the labels change.
  if (SearchStr.empty() || window_.catalogue().ArchiveVersion < 2) return result;
  result.searched = true;
  searching_ = true;
  progress_.ClearCancel();
  window_.SelectNone1Click();
  CatalogueView& view = window_.view();
  if (FileFilter.empty()) {
    window_.SelectAll1Click();
  } else {
    int32_t unused_position = 0;
    FindInRows(FileFilter, view, true, &unused_position);
  }
  label4_ = "Searching in file...";
  label5_ = " of " + std::to_string(view.SelectedCount()) + " files.";

  SearchInFiles(SearchStr, result);

  window_.SelectNone1Click();
  label4_ = "Found in " + std::to_string(result.found_entries.size()) + " files.";
  label3_.clear();
  label5_.clear();
  window_.SelectEntries(result.found_entries);
  window_.ListView1Click();
  searching_ = false;
  return result;
}

void FindInFiles::SearchInFiles(const std::string& text, FindInFilesResult& result) {
  const LoadedCatalogue& catalogue = window_.catalogue();
  CatalogueView& view = window_.view();
  progress_.SetMaximum(catalogue.EntryCount() - 1);
  progress_.SetPosition(0);
  progress_.ProcessPendingMessages();
  // Archive order: the archive is read forward, each row's own stream found by its Id.
  view.SetSort(kColumnId, true);
  view.Resort();

  int64_t bytes_total = 0;
  for (int32_t row = 0; row < view.RowCount(); ++row) {
    if (view.IsSelected(row)) {
      // A negative catalogue size adds nothing to the byte total.
      bytes_total += std::max<int64_t>(0, catalogue.Record(view.EntryAt(row)).size);
    }
  }
  ByteProgressScope bytes(progress_, bytes_total);
  try {
    FileStream archive(catalogue.ArchivePath, FileStream::Mode::kOpenRead);
    progress_.SetStatus("Working - Please Wait");
    ContentMatcher matcher(text);
    // With worker threads, every candidate is expanded ahead as ContentHolds reads it; a large
    // one waits for the user's answer.
    std::unique_ptr<ParallelEntryExpander> expander;
    const int threads = ThreadsOrDefault(threads_);
    if (threads > 1) {
      // Plans follow the selected rows in view order. The loop below raises plan_index once for
      // every selected row, whether it is searched or skipped, so index n always names the nth
      // candidate. For that to hold, the selection must stay the same between the two loops.
      std::vector<ReadPlan> plans;
      for (int32_t row = 0; row < view.RowCount(); ++row) {
        if (!view.IsSelected(row)) continue;
        ReadPlan plan;
        plan.entry = view.EntryAt(row);
        plan.piece = kSearchPiece;
        plan.stop_when_short = true;
        // A gated file over kLargeSearchFile is not expanded until Decide passes on the user's
        // answer.
        plan.gated = catalogue.Record(plan.entry).size > kLargeSearchFile;
        plans.push_back(plan);
      }
      expander = std::make_unique<ParallelEntryExpander>(
          catalogue, std::move(plans), threads, kExpandedBudget,
          [this] { progress_.ProcessPendingMessages(); });
    }
    size_t plan_index = 0;
    int32_t counter = 0;
    for (int32_t row = 0; row < view.RowCount(); ++row) {
      if (progress_.CancelRequested() || !searching_) {
        result.cancelled = true;
        break;
      }
      const int32_t entry = view.EntryAt(row);
      const int64_t size = catalogue.Record(entry).size;
      const bool candidate = view.IsSelected(row);
      if (candidate) progress_.BeginFile(DisplayText(catalogue.ListBox1(entry)));
      const bool wanted =
          candidate &&
          (size <= kLargeSearchFile ||
           user_.Ask("This file is larger than 0.5 GB, it may take some time to process. Do "
                     "you want to process it?"));
      // Decide is called only for gated plans, and before Take, so a file the user refuses is
      // never expanded.
      if (expander && candidate && size > kLargeSearchFile) expander->Decide(plan_index, wanted);
      if (wanted) {
        try {
          const bool holds = expander ? ContentHolds(expander->Take(plan_index), matcher)
                                      : EntryHolds(archive, entry, matcher);
          if (holds) result.found_entries.push_back(entry);
        } catch (const EBZip2Error& error) {
          // A damaged entry is reported and skipped, and the pass goes on with the next row. A
          // FileError instead ends the whole pass below.
          user_.Error("Cannot search " + DisplayText(catalogue.ListBox1(entry)) +
                      ": its compressed data is damaged (" + error.reason() + ").");
        }
        progress_.ProcessPendingMessages();
      }
      if (candidate) ++plan_index;
      // A file passed over or found early counts as handled.
      if (candidate) progress_.SetFileBytes(std::max<int64_t>(0, size));
      // counter counts every row, candidate or not, so the position follows the rows rather than
      // the files searched.
      ++counter;
      if (counter % 20 == 0) progress_.ProcessPendingMessages();
      progress_.SetPosition(counter);
      label3_ = std::to_string(counter);
      progress_.ProcessPendingMessages();
    }
  } catch (const FileError& error) {
    // The archive cannot be read: the pass ends here with what it found so far.
    user_.Error(error.what());
    progress_.SetStatus("");
    progress_.SetPosition(0);
    return;
  }
  user_.Inform("Search Complete");
  result.completed = true;
  progress_.SetStatus("");
  progress_.SetPosition(0);
}

bool FindInFiles::EntryHolds(FileStream& archive, int32_t entry, ContentMatcher& matcher) {
  const LoadedCatalogue& catalogue = window_.catalogue();
  EntryStream stream(archive, catalogue.StreamOffset(entry), catalogue.Record(entry).compressed_size);
  TBZDecompressionStream content(stream);
  return ContentHolds(content, matcher);
}

// Resets the matcher first so each entry starts from its initial state. An empty read means no
// bytes are left. A read shorter than the piece also ends the entry, the same rule that
// stop_when_short gives the plans. A match returns at once without reading the rest.
bool FindInFiles::ContentHolds(Stream& content, ContentMatcher& matcher) {
  std::vector<char> piece(kSearchPiece);
  matcher.Reset();
  for (;;) {
    const int32_t got = content.Read(piece.data(), kSearchPiece);
    if (got == 0) return false;
    progress_.AddFileBytes(got);
    if (matcher.Feed(piece.data(), static_cast<size_t>(got))) return true;
    if (got < kSearchPiece) return false;
  }
}

}  // namespace tarnvel
