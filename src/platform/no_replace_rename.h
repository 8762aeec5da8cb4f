#pragma once
// Renames that never replace what another process put under the new name, and the syncs that
// make a rename survive a crash.
//
// Errors: a name already taken is an answer (false), not an error; every other failure raises
// FileError with the path and the reason.

#include <string>

namespace tarnvel {

// Renames from to to unless to exists; false when it does. File systems that refuse
// RENAME_NOREPLACE get link() then unlink(), which refuses an existing name just the same.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);

// Flushes a file's bytes, or a folder's entries (so names made or renamed in it stay after a
// power cut), to the disk.
void SyncToDisk(const std::string& path);

}  // namespace tarnvel
