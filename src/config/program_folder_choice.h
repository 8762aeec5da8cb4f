#pragma once
// Chooses the program folder at start (see platform/program_folder.h) and carries the settings
// over when it moves: a settings file "tarnvel.ssf" left beside an installed program, from the
// time the program kept its settings there, is copied into the user's own folder the first
// time, so no settings are silently lost.
//
// Errors: nothing is thrown. A user folder that cannot be created, or an old settings file that
// cannot be read or copied, is described in the notices, which the front end shows once.

#include <optional>
#include <string>
#include <vector>

namespace tarnvel {

struct ProgramFolderChoice {
  std::string folder;                // with a trailing "/"
  std::vector<std::string> notices;  // for the user, in order
};

// chosen: the --program-folder argument, when given. executable_folder and user_folder carry
// a trailing "/"; user_folder may be empty when no home folder is known.
ProgramFolderChoice ChooseProgramFolder(const std::optional<std::string>& chosen,
                                        const std::string& executable_folder,
                                        const std::string& user_folder);

// The same for this process: its executable's folder and this user's folder.
ProgramFolderChoice ChooseProgramFolder(const std::optional<std::string>& chosen);

}  // namespace tarnvel
