#pragma once
// The program folder: where the settings file and a run's working files live. By default the
// folder of the running executable; front ends accept an override (--program-folder).

#include <string>

namespace tarnvel {

// Folder of the running executable, with a trailing "/".
std::string ExecutableFolder();

// True when files can be created in folder (checked by creating and removing one).
bool FolderIsWritable(const std::string& folder);

}  // namespace tarnvel
