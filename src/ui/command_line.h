#pragma once
// The archive named on the desktop program's command line. A path with blanks may arrive
// split over several arguments, so the arguments are joined with single blanks; the result
// names an archive when its extension is ".all" in any case. The path keeps its case: on a
// file system that tells cases apart, a lower-cased path would name another file.

#include <optional>
#include <string>
#include <vector>

namespace tarnvel {

struct ProgramArguments {
  std::optional<std::string> program_folder;  // --program-folder DIR
  std::vector<std::string> words;             // everything else, in order
};

// Takes "--program-folder DIR" off the front, as every front end accepts it.
ProgramArguments SplitProgramArguments(const std::vector<std::string>& arguments);

// The archive to open at start, or nothing when there are no words or the joined text does
// not end in ".all".
std::optional<std::string> StartArchiveFromArguments(const std::vector<std::string>& words);

}  // namespace tarnvel
