/*
 * Reads the file's attributes, warns with the shown name and stops when they cannot be read;
 * otherwise it writes them back with the read-only, hidden, system and archive bits masked out,
 * then lets pending messages run.
 */
#include "maintenance/clear_file_attributes.h"

#include "platform/attributes.h"

namespace tarnvel {

void ClearFileAttributes(const std::string& name, const std::string& shown_name, UserDialogs& user,
                         Progress& progress) {
  const int32_t attributes = GetFileAttributes(name);
  if (attributes < 0) {
    user.Warn("Failed to open " + shown_name);
    return;
  }
  SetFileAttributes(name, attributes & ~(kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive));
  progress.ProcessPendingMessages();
}

}  // namespace tarnvel
