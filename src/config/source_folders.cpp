#include "config/source_folders.h"

#include <algorithm>

#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel {

void NormalizeSourceFolders(std::vector<std::string>& folders) {
  // Sorted without regard to case, as the list has always been shown. Only entries equal to
  // the letter are dropped: here "/Data" and "/data" are two folders, and dropping one would
  // silently stop backing it up.
  std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
    const std::string la = AsciiLower(a), lb = AsciiLower(b);
    return la != lb ? la < lb : a < b;
  });
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
}

void AddSourceFolder(std::vector<std::string>& folders, const std::string& folder) {
  folders.push_back(WithoutTrailingSlash(AbsolutePath(folder)));
  NormalizeSourceFolders(folders);
}

}  // namespace tarnvel
