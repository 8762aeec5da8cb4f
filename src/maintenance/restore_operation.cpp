/*
 * Restores a list of entries to files. Run opens an EntryReader and has it expand entries ahead.
 * For each entry it works out the destination, opens the folder (reusing the last one for a run of
 * entries in the same folder) and writes through the reader. Results arrive directly and as
 * settled entries, so these are drained after each entry and at the end. Failures go to
 * result.failed with a warning, built by NotCreatedText, and the final message is built by
 * RestoreClosingText.
 */
#include "maintenance/restore_operation.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "maintenance/entry_file_writer.h"
#include "maintenance/entry_reader.h"
#include "maintenance/restore_destination.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/usable_cpus.h"

namespace tarnvel {

std::string NotCreatedText(const std::string& path, const std::string& reason) {
  const std::string first_line = "File " + path + " not created";
  return reason.empty() ? first_line : first_line + "\n" + reason;
}

std::string RestoreClosingText(const RestoreResult& result, size_t most_listed) {
  std::string text = "Restore Complete";
  if (!result.failed.empty()) {
    text += "\n" + std::to_string(result.failed.size()) + " file(s) not restored:";
    // At most most_listed paths are named; e.g. 12 failures with most_listed 10 lists ten and ends
    // with "and 2 more".
    const size_t listed = std::min(most_listed, result.failed.size());
    for (size_t i = 0; i < listed; ++i) text += "\n" + result.failed[i];
    if (listed < result.failed.size()) {
      text += "\nand " + std::to_string(result.failed.size() - listed) + " more";
    }
  }
  return text;
}

void RestoreOperation::Fail(RestoreResult& result, const std::string& path,
                            const std::string& reason) {
  result.failed.push_back(path);
  user_.Warn(NotCreatedText(path, reason));
}

int64_t RestoreOperation::EntrySize(int32_t entry) const {
  // A negative stored size counts as 0, so it cannot shrink the byte total.
  return std::max<int64_t>(0, catalogue_.Record(entry).size);
}

RestoreResult RestoreOperation::Run(const std::vector<int32_t>& entries,
                                    const std::string& restore_folder) {
  RestoreResult result;
  result.ran = true;
  std::optional<EntryReader> reader;
  try {
    reader.emplace(catalogue_, &progress_);
  } catch (const FileError& error) {
    user_.Error(error.what());
    // If the archive cannot be opened, the error is shown once and every entry is counted as
    // failed under the path it would have had.
    for (const int32_t entry : entries) {
      result.failed.push_back(
          DestinationOf(catalogue_.ListBox1(entry), restore_folder).path);
    }
    return result;
  }
  reader->ExpandAhead(entries, EntryUse::kWrite, ThreadsOrDefault(threads_));
  if (OnStatus) OnStatus("Working - Please Wait");
  progress_.SetMaximum(static_cast<int64_t>(entries.size()) - 1);
  int64_t bytes_total = 0;
  for (const int32_t entry : entries) bytes_total += EntrySize(entry);
  ByteProgressScope bytes(progress_, bytes_total);
  // The one stream of generation 1 fails once for all entries after the failure: its message
  // is shown once, and the closing message names every file it took.
  bool data_failure_shown = false;
  auto data_failed = [&](const std::string& path, const std::string& reason) {
    if (data_failure_shown) {
      result.failed.push_back(path);
    } else {
      Fail(result, path, reason);
      // Only generation 1 hides later data-failure messages; in generations 2 and 3 each entry has
      // its own stream, so each failure gets its own warning.
      data_failure_shown = catalogue_.ArchiveVersion == 1;
    }
  };
  auto take_settled = [&] {
    for (const SettledEntry& settled : reader->TakeSettled()) {
      if (!settled.failure.empty()) {
        if (settled.data_failed) {
          data_failed(settled.destination, settled.failure);
        } else {
          Fail(result, settled.destination, settled.failure);
        }
        continue;
      }
      result.restored.push_back(settled.destination);
    }
  };
  // The chosen folder is the user's and may be made as asked; what lies below it is walked.
  if (!restore_folder.empty()) CreateFolderPath(restore_folder);
  // Entries of one folder share its descriptor: one walk for each run of them.
  std::string open_start;
  std::string open_below;
  std::shared_ptr<const OpenFolder> open_folder;
  auto folder_of = [&](const RestoreDestination& destination, WalkFailure& failure) {
    // Reuse compares start and below as strings, so only consecutive entries share a walk; e.g.
    // a/x, a/y, b/z, a/w walks a, then b, then a again.
    if (open_folder && open_start == destination.start && open_below == destination.below) {
      return open_folder;
    }
    OpenFolder opened =
        OpenFolderPath(destination.start, destination.below, destination.links, failure);
    open_start = destination.start;
    open_below = destination.below;
    // A failed walk stores nullptr, which the reuse test treats as nothing open, so the next entry
    // walks again and gets its own failure reason.
    open_folder = opened.is_open() ? std::make_shared<const OpenFolder>(std::move(opened)) : nullptr;
    return open_folder;
  };
  int64_t done = 0;
  for (const int32_t entry : entries) {
    const RestoreDestination destination = DestinationOf(catalogue_.ListBox1(entry), restore_folder);
    progress_.BeginFile(destination.path);
    WalkFailure walk_failure;
    // A refused destination is never walked, so no folder is opened for it.
    const auto folder = destination.allowed ? folder_of(destination, walk_failure) : nullptr;
    if (!destination.allowed) {
      Fail(result, destination.path, destination.refusal);
    } else if (!folder) {
      Fail(result, destination.path, walk_failure.reason);
    } else {
      try {
        EntryTarget target{folder, FileNamePart(destination.path), destination.path};
        if (catalogue_.ArchiveVersion == 3) {
          // The stored date and read-only bit go on the file before it takes its name.
          target.dos_time = catalogue_.Record(entry).modified;
          target.attributes = catalogue_.Record(entry).attributes;
        }
        reader->WriteTo(entry, target);
      } catch (const EntryWriteError& error) {
        take_settled();  // earlier entries the failure took with it come first
        if (error.source_failed()) {
          data_failed(destination.path, error.what());
        } else {
          Fail(result, destination.path, error.what());
        }
      }
    }
    // Settled entries are taken after each entry, so they enter the result in order with the ones
    // reported directly.
    take_settled();
    progress_.SetFileBytes(EntrySize(entry));
    progress_.SetPosition(done++);
    progress_.ProcessPendingMessages();
  }
  // Finish comes before the last take_settled, so entries settled during it are also counted.
  reader->Finish();
  take_settled();
  return result;
}

}  // namespace tarnvel
