#include "config/source_folders.h"

#include <algorithm>

#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel {

void NormalizeSourceFolders(std::vector<std::string>& folders) {
  // Stable, so of two entries that differ only in case the one listed first stays.
  std::stable_sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
    return AsciiLower(a) < AsciiLower(b);
  });
  folders.erase(std::unique(folders.begin(), folders.end(),
                            [](const std::string& a, const std::string& b) {
                              return AsciiLower(a) == AsciiLower(b);
                            }),
                folders.end());
}

void AddSourceFolder(std::vector<std::string>& folders, const std::string& folder) {
  folders.push_back(WithoutTrailingSlash(AbsolutePath(folder)));
  NormalizeSourceFolders(folders);
}

}  // namespace tarnvel
