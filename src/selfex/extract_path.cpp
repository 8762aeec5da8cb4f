/*
 * Maps a stored archive path to a path below the extraction folder, or refuses it. Windows-style
 * paths are recognised by a drive prefix or a leading "\\". They are converted to UTF-8, lose the
 * drive prefix and get "/" separators. All paths are then split into components, dropping empty
 * and "." parts and refusing "..".
 */
#include "selfex/extract_path.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "archive/code_page.h"

namespace tarnvel::selfex {

namespace {

bool IsDrivePrefix(const std::string& path) {
  return path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') ||
                              (path[0] >= 'a' && path[0] <= 'z')) &&
         path[1] == ':' && path[2] == '\\';
}

}  // namespace

std::string DisplayPath(const std::string& stored) { return DisplayText(stored); }

std::optional<std::string> RelativeExtractPath(const std::string& stored) {
  // An archive made on Windows is recognised only by these two prefixes; other backslashes are
  // kept as bytes.
  const bool windows_style = IsDrivePrefix(stored) || stored.rfind("\\\\", 0) == 0;
  // Only a Windows path is read as Windows-1252; a name made here keeps its bytes.
  std::string path = windows_style ? DisplayPath(stored) : stored;
  if (windows_style) {
    // "C:\Data\a.txt" becomes "Data\a.txt" and then "Data/a.txt". For "\\server\share\x" no drive
    // is stripped, and its leading separators vanish as empty components.
    if (IsDrivePrefix(path)) path.erase(0, 3);
    for (auto& c : path) {
      if (c == '\\') c = '/';
    }
  }
  // Checked after conversion, so "X:\dir\" is refused as well.
  if (path.empty() || path.back() == '/') return std::nullopt;  // a folder, not a file
  std::vector<std::string> parts;
  size_t start = 0;
  // The last component, running to the string's end, is taken too. "/home//./u/f" gives home, u
  // and f, joined as "home/u/f".
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  if (parts.empty()) return std::nullopt;
  std::string relative;
  for (const auto& part : parts) relative += (relative.empty() ? "" : "/") + part;
  return relative;
}

}  // namespace tarnvel::selfex
