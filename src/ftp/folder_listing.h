#pragma once
// Subfolder names from the lines of a LIST reply, for the FTP folder dialog. Only Unix-style
// long listings are understood: a line that begins with 'd' and has 'x' as its 10th character
// names a folder, and the name is the rest of the line after the date and time columns.
// Anything else (files, links, other listing styles, short lines) yields no name; nothing fails.

#include <optional>
#include <string>
#include <vector>

namespace tarnvel {

// The folder named by one listing line, if the line names a folder.
std::optional<std::string> SubfolderName(const std::string& line);

std::vector<std::string> SubfolderNames(const std::vector<std::string>& lines);

}  // namespace tarnvel
