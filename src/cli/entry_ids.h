#pragma once
// The entry ids the archive commands (restore, save-selected, delete-items, ...) take from
// their command line, and their selection in the opened archive's view.

#include <cstdint>
#include <string>
#include <vector>

namespace tarnvel {
class ArchiveMaintenance;
}

namespace tarnvel::cli {

// Entry ids from the command line; a word that is no id is a usage error.
std::vector<int32_t> ParseIds(const std::vector<std::string>& words);

// Selects the ids in the window's view; an id with no row is a usage error.
void SelectIds(ArchiveMaintenance& window, const std::vector<int32_t>& ids);

}  // namespace tarnvel::cli
