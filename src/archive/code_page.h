#pragma once
// Stored names in UTF-8. Archives made here hold the file system's own bytes (UTF-8); archives
// made on Windows hold Windows-1252 names, which are told apart by not being valid UTF-8 and
// are turned into UTF-8 for showing (and, for paths made on Windows, restoring). Pure
// functions; none fails.

#include <string>
#include <string_view>

namespace tarnvel {

bool IsValidUtf8(std::string_view text);

// Text as shown and restored: valid UTF-8 stays as it is, anything else is read as
// Windows-1252.
std::string DisplayText(std::string_view stored);

}  // namespace tarnvel
