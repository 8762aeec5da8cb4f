#pragma once
// The file dialogs of the Archive Maintenance window: the archive to open, the output of Save
// Selected As New Archive, and the archive a self-extracting executable is made from. The
// window asks them, then hands the chosen path to the core operation.

#include <string>

#include "core/user_dialogs.h"

namespace tarnvel {

// "&Open Archive Log...": starts at the archive loaded last (empty when none).
FileQuestion OpenArchiveQuestion(const std::string& loaded_archive);
FileQuestion SaveSelectedArchiveQuestion();
FileQuestion SelfExtractorArchiveQuestion();

}  // namespace tarnvel
