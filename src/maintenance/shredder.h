#pragma once
// Deleting archives so their content cannot be read back: every file is overwritten with zero
// blocks in place (one pass, or nine for "Secure File Shred"), renamed to "Shredz.it" and then
// deleted, together with its ".aio" and ".SSZ" companions. A symbolic link is never followed:
// the link itself is removed and the file it points to is left alone. A file with other names
// (hard links) is never overwritten, as the zeros would show through those names too; it, a
// folder or any other non-regular file named like an archive or companion stops that archive
// with a message saying why, before anything of it is written or renamed.
// A pass that cannot write raises FileError; ShredJob turns that into the user's message.

#include <cstdint>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/user_dialogs.h"

namespace tarnvel {

inline constexpr int32_t kShredBlockSize = 2048;
inline constexpr int kPlainDeletionPasses = 1;
inline constexpr int kSecureShredPasses = 9;
inline constexpr const char* kShredRenameTarget = "Shredz.it";

enum class ShredPassResult {
  kOverwritten,  // the file's own blocks now hold zeros, flushed to the disk
  kLink,         // a symbolic link: nothing was written, its target is untouched
  kNotOpened,    // "Error opening file" was shown; the file is as it was
  kRefused,      // the file has other names (hard links): why was shown, nothing was written
};

// One pass over name: 2048-byte zero blocks from offset 0 until the old size is covered (the
// size rounded up to a multiple of 2048; an empty file gets none), written into the existing
// file without truncating it, then flushed to the disk. A file with other names is left
// untouched (kRefused, with its message). Throws FileError when a write or the flush fails.
ShredPassResult ShredFile(const std::string& name, const std::string& shown_name,
                          UserDialogs& user, Progress& progress);

// The companions deleted with an archive: its name with the extensions ".aio" and ".SSZ".
std::vector<std::string> ShredCompanions(const std::string& name);

enum class ShredOutcome {
  kNothingChosen,  // "No Archives selected for deletion!"
  kDeclined,       // a question was answered No: nothing was touched
  kAllDeleted,     // " All selected archives have been deleted. " was shown
  kFailures,       // at least one file could not be overwritten or deleted
};

// The deletion of a list of archives, with its two questions, its progress (the pass number)
// and its messages.
class ShredJob {
 public:
  ShredJob(UserDialogs& user, Progress& progress) : user_(user), progress_(progress) {}

  // names are shown in the messages; each is taken relative to folder unless it is absolute
  // (an empty folder means the current one). "Shredz.it" is made in each archive's own folder,
  // so the rename never crosses file systems.
  ShredOutcome Run(const std::string& folder, const std::vector<std::string>& names,
                   bool secure);

 private:
  // Overwrites and deletes one archive; false when something of it failed.
  bool DeleteOne(const std::string& path, const std::string& name, int passes);

  UserDialogs& user_;
  Progress& progress_;
};

}  // namespace tarnvel
