#pragma once
// Restore: writes chosen entries of the loaded archive to their original place or below a
// chosen folder, with the stored date and read-only state for generation 3. Each entry that
// cannot be written is reported at once with "File " + path + " not created" and, on a second
// line, the reason, and the others go on; no partial file is ever left at a destination. The
// caller shows the closing message from the result.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/user_dialogs.h"
#include "maintenance/loaded_catalogue.h"

namespace tarnvel {

// What a restore did: the destinations written and those that failed.
struct RestoreResult {
  bool ran = false;  // false when stopped before writing (no selection, dialog cancelled)
  std::vector<std::string> restored;
  std::vector<std::string> failed;
};

// "File " + path + " not created", then the reason on a line of its own when there is one.
std::string NotCreatedText(const std::string& path, const std::string& reason = "");
// The closing message: "Restore Complete", followed by the files not restored when any were
// (the first most_listed of them, then how many more).
std::string RestoreClosingText(const RestoreResult& result, size_t most_listed = SIZE_MAX);

class RestoreOperation {
 public:
  // threads: worker threads that expand entries ahead (below 1: the CPUs this process may use;
  // 1: none, everything on the calling thread).
  RestoreOperation(const LoadedCatalogue& catalogue, UserDialogs& user, Progress& progress,
                   int threads = 0)
      : catalogue_(catalogue), user_(user), progress_(progress), threads_(threads) {}

  // Called with "Working - Please Wait" when the writing starts (status panel 0).
  std::function<void(const std::string&)> OnStatus;

  // entries: ascending entry indexes. restore_folder empty: the original place.
  RestoreResult Run(const std::vector<int32_t>& entries, const std::string& restore_folder);

 private:
  int64_t EntrySize(int32_t entry) const;
  void Fail(RestoreResult& result, const std::string& path, const std::string& reason);

  const LoadedCatalogue& catalogue_;
  UserDialogs& user_;
  Progress& progress_;
  int threads_;
};

}  // namespace tarnvel
