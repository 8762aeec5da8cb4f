#include "backup/archive_placement.h"

#include <exception>

#include "platform/file_system.h"
#include "platform/no_replace_rename.h"

namespace tarnvel {

std::string PlaceArchive(const std::string& local_archive, const std::string& folder,
                         const std::string& first_name,
                         const std::function<std::string()>& next_name) {
  std::string temporary;
  try {
    temporary = CreateUniqueFile(folder, ".part");  // a name no other run can have chosen
  } catch (const std::exception&) {
    return {};
  }
  if (!CopyFile(local_archive, temporary)) {
    DeleteFile(temporary);  // the unique name made above, when the copy never opened it
    return {};
  }
  std::string name = first_name;
  try {
    SyncToDisk(temporary);
    while (!RenameWithoutReplacing(temporary, name)) name = next_name();
  } catch (const std::exception&) {
    DeleteFile(temporary);
    return {};
  }
  // The archive is whole under its name now; a folder that cannot be synced only risks the
  // name after a power cut, never the bytes.
  try {
    SyncToDisk(folder);
  } catch (const std::exception&) {
  }
  return name;
}

}  // namespace tarnvel
