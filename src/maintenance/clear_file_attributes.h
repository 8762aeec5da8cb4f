#pragma once
// Clearing a file's read-only, hidden, system and archive bits before shredding writes over
// it. Here only read-only has an effect (the owner gets write permission back). When the
// attributes cannot be read, "Failed to open " + shown_name is shown and nothing changes.

#include <string>

#include "core/progress.h"
#include "core/user_dialogs.h"

namespace tarnvel {

void ClearFileAttributes(const std::string& name, const std::string& shown_name, UserDialogs& user,
                         Progress& progress);

}  // namespace tarnvel
