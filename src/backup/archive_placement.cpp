#include "backup/archive_placement.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>

#include "platform/file_system.h"
#include "platform/no_replace_rename.h"
#include "platform/paths.h"

namespace tarnvel {

namespace {

constexpr char kPartSuffix[] = ".part";

// A new empty file with a name no other run can have chosen; empty when none can be made.
std::string MakeTemporaryName(const std::string& folder) {
  std::string name = JoinPath(folder, std::string(".tarnvel-XXXXXX") + kPartSuffix);
  const int descriptor = ::mkstemps(name.data(), sizeof kPartSuffix - 1);
  if (descriptor < 0) return {};
  ::close(descriptor);
  return name;
}

}  // namespace

std::string PlaceArchive(const std::string& local_archive, const std::string& folder,
                         const std::string& first_name,
                         const std::function<std::string()>& next_name) {
  const std::string temporary = MakeTemporaryName(folder);
  if (temporary.empty()) return {};
  if (!CopyFile(local_archive, temporary)) return {};  // CopyFile removes what it wrote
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
