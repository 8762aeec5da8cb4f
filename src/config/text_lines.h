#pragma once
// The line files of this folder (the settings text, profiles): read whole with a size limit,
// split at CR LF, a lone CR or a lone LF, written with CR LF. A text holding a line break
// would turn into two lines and shift every line after it, so writers refuse it.
//
// Errors: FileError for a file that cannot be read; a refused Error (core/error.h)
// naming the file for one larger than the limit, or naming the field for a text with a line
// break.

#include <cstdint>
#include <string>

namespace tarnvel {

// The settings file and profiles are a few kilobytes; this bounds what a damaged or foreign
// file can make the program allocate.
inline constexpr int64_t kLargestLineFile = 64 * 1024 * 1024;

std::string ReadSmallFile(const std::string& path, int64_t limit = kLargestLineFile);

// Throws when text holds a CR or LF; what names the field ("The FTP password").
void RequireSingleLine(const std::string& text, const std::string& what);

}  // namespace tarnvel
