#pragma once
// The program's two folders. Read-only files (the extractor stub, the help page) are always
// found beside the running executable. The program folder, where the settings file and a
// run's working files live, is the executable's folder when this user can write there (a build
// tree, a portable copy); an installed program's folder is not writable by its users, so each
// of them gets a private folder of their own below $XDG_DATA_HOME. Front ends accept an
// override (--program-folder).

#include <string>

namespace tarnvel {

// Folder of the running executable, with a trailing "/".
std::string ExecutableFolder();

// True when files can be created in folder (checked by creating and removing one).
bool FolderIsWritable(const std::string& folder);

// The user's own program folder, with a trailing "/": xdg_data_home + "/tarnvel/" when that is
// an absolute path (as the XDG rules demand), else home + "/.local/share/tarnvel/". Empty when
// neither gives an absolute path.
std::string UserProgramFolder(const std::string& xdg_data_home, const std::string& home);
// The same from this process's environment ($XDG_DATA_HOME, $HOME, else the password entry).
std::string UserProgramFolder();

// Creates folder and every missing folder above it with mode 0700 (only the owner may look
// inside: the settings hold the FTP password). Throws FileError with the path and the reason.
void CreatePrivateFolderPath(const std::string& folder);

}  // namespace tarnvel
