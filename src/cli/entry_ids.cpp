/*
 * Parses entry ids word by word and selects them in the opened archive, turning words that are not
 * numbers and ids without a row into usage errors.
 */
#include "cli/entry_ids.h"

#include "cli/arguments.h"
#include "maintenance/archive_maintenance.h"

namespace tarnvel::cli {

std::vector<int32_t> ParseIds(const std::vector<std::string>& words) {
  std::vector<int32_t> ids;
  for (const auto& word : words) ids.push_back(ParseInteger(word, "an entry id"));
  return ids;
}

void SelectIds(ArchiveMaintenance& window, const std::vector<int32_t>& ids) {
  const auto missing = window.SelectEntries(ids);
  if (!missing.empty()) {
    // Only the first missing id is named in the error.
    throw UsageError("the archive has no entry with id " + std::to_string(missing.front()));
  }
}

}  // namespace tarnvel::cli
