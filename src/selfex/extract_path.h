#pragma once
// Where an archived path lands below the folder the user chose, by the same rule a restore
// elsewhere uses: the root is stripped (a drive prefix "X:\" or a leading "\\" of a
// Windows-style path, the leading "/" of ours), Windows separators become "/", and a path
// with a ".." component is refused so nothing is ever written outside the chosen folder. A
// Windows-style path that is not UTF-8 is read as Windows-1252; a path made here keeps its bytes.

#include <optional>
#include <string>

namespace tarnvel::selfex {

// The stored path in UTF-8: a path that is not valid UTF-8 (an archive made on Windows) is
// read as Windows-1252.
std::string DisplayPath(const std::string& stored);

// The path relative to the chosen folder, or nullopt when it would leave that folder or
// names no file.
std::optional<std::string> RelativeExtractPath(const std::string& stored);

}  // namespace tarnvel::selfex
