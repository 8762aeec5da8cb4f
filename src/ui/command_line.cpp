/*
 * Splits the desktop program's arguments and finds the archive to open at start. For example,
 * {"--program-folder", "/opt/t", "My", "Set.ALL"} gives the folder "/opt/t" and the words {"My",
 * "Set.ALL"}, joined as "My Set.ALL", whose extension lowered to ".all" makes it the archive.
 */
#include "ui/command_line.h"

#include "platform/paths.h"

namespace tarnvel {

ProgramArguments SplitProgramArguments(const std::vector<std::string>& arguments) {
  ProgramArguments result;
  size_t first = 0;
  // A lone "--program-folder" with no folder after it stays among the words.
  if (arguments.size() >= 2 && arguments[0] == "--program-folder") {
    result.program_folder = arguments[1];
    first = 2;
  }
  result.words.assign(arguments.begin() + static_cast<std::ptrdiff_t>(first), arguments.end());
  return result;
}

std::optional<std::string> StartArchiveFromArguments(const std::vector<std::string>& words) {
  if (words.empty()) return std::nullopt;
  std::string joined;
  for (const auto& word : words) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  if (AsciiLower(ExtensionPart(joined)) != ".all") return std::nullopt;
  return joined;
}

}  // namespace tarnvel
