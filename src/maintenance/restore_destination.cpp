#include "maintenance/restore_destination.h"

#include <algorithm>

#include "maintenance/cell_text.h"
#include "platform/paths.h"

namespace tarnvel {

namespace {

bool HasParentComponent(std::string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

RestoreDestination DestinationOf(std::string_view stored_path, const std::string& restore_folder) {
  const bool windows = IsWindowsStylePath(stored_path);
  // Only a path made on Windows is read as Windows-1252; a name made here keeps its bytes, or
  // the file it came from would not be the one written.
  const std::string path = windows ? DisplayText(stored_path) : std::string(stored_path);
  RestoreDestination destination;
  // The part that comes from the archive: only it is checked, the chosen folder is the user's.
  std::string from_archive;
  if (restore_folder.empty()) {
    destination.path = path;
    // A path made on Windows has no original place here, and a relative one none we can know.
    if (windows) {
      destination.refusal = "a path made on Windows has no original place here";
      return destination;
    }
    if (path.empty() || path.front() != '/') {
      destination.refusal = "a relative path has no original place";
      return destination;
    }
    from_archive = path;
    destination.start = "/";
    destination.links = LinkRule::kTrustedLinks;
  } else {
    if (windows) {
      from_archive = path.substr(path[0] == '\\' ? 2 : 3);
      std::replace(from_archive.begin(), from_archive.end(), '\\', '/');
    } else {
      const size_t first = path.find_first_not_of('/');
      if (first != std::string::npos) from_archive = path.substr(first);
    }
    destination.path = WithTrailingSlash(restore_folder) + from_archive;
    destination.start = restore_folder;
  }
  destination.below = FolderPart(from_archive);
  if (from_archive.find('\0') != std::string::npos) {
    destination.refusal = "its path holds a NUL byte";
  } else if (HasParentComponent(from_archive)) {
    destination.refusal = "its path has a \"..\" component";
  } else if (!IsPlainFileName(FileNamePart(from_archive))) {
    destination.refusal = "its path names no file";
  }
  destination.allowed = destination.refusal.empty();
  return destination;
}

}  // namespace tarnvel
