#include "maintenance/restore_operation.h"

#include <algorithm>
#include <optional>

#include "maintenance/entry_file_writer.h"
#include "maintenance/entry_reader.h"
#include "maintenance/restore_destination.h"
#include "platform/attributes.h"
#include "platform/dos_time.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel {

std::string NotCreatedText(const std::string& path) { return "File " + path + " not created"; }

std::string RestoreClosingText(const RestoreResult& result, size_t most_listed) {
  std::string text = "Restore Complete";
  if (!result.failed.empty()) {
    text += "\n" + std::to_string(result.failed.size()) + " file(s) not restored:";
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
  user_.Warn(reason.empty() ? NotCreatedText(path) : NotCreatedText(path) + ": " + reason);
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
    for (const int32_t entry : entries) {
      result.failed.push_back(
          DestinationOf(catalogue_.ListBox1[static_cast<size_t>(entry)], restore_folder).path);
    }
    return result;
  }
  if (OnStatus) OnStatus("Working - Please Wait");
  progress_.SetMaximum(static_cast<int64_t>(entries.size()) - 1);
  int64_t done = 0;
  for (const int32_t entry : entries) {
    const size_t i = static_cast<size_t>(entry);
    const RestoreDestination destination = DestinationOf(catalogue_.ListBox1[i], restore_folder);
    if (!destination.allowed) {
      Fail(result, destination.path, "");
    } else if (!CreateFolderPath(FolderPart(destination.path))) {
      Fail(result, destination.path, "");
    } else {
      const bool already_broken = reader->broken();
      try {
        reader->WriteTo(entry, destination.path);
        if (catalogue_.ArchiveVersion == 3) {
          // The date first: making the file read-only must not stop the date change.
          if (catalogue_.modified[i] != -1) SetFileDosTime(destination.path, catalogue_.modified[i]);
          SetFileAttributes(destination.path, catalogue_.attributes[i]);
        }
        result.restored.push_back(destination.path);
      } catch (const EntryWriteError& error) {
        if (already_broken) {
          // The one stream of generation 1 failed before: its message has been shown, and
          // the closing message names this file among those not restored.
          result.failed.push_back(destination.path);
        } else {
          // A destination that would not take the file keeps the plain message; damaged data
          // also says what was wrong with it.
          Fail(result, destination.path, error.source_failed() ? error.what() : "");
        }
      }
    }
    progress_.SetPosition(done++);
    progress_.ProcessPendingMessages();
  }
  return result;
}

}  // namespace tarnvel
