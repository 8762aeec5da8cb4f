#pragma once
// The user of the archive commands (list, info, restore, verify, save-selected,
// delete-items): the terminal user with "--pin N" answering the PIN question and the command
// line's OUTPUT answering the save dialog.

#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/search_session.h"

namespace tarnvel::cli {

class ArchiveCommandUser : public PinAnsweringUser {
 public:
  // Takes "--pin N" from arguments.
  ArchiveCommandUser(UserDialogs& terminal, Arguments& arguments);

  // The file the save dialog is answered with; without one the dialog is cancelled.
  std::optional<std::string> save_as;

  std::optional<std::string> ChooseFile(const FileQuestion& question) override;
};

// Entry ids from the command line; a word that is no id is a usage error.
std::vector<int32_t> ParseIds(const std::vector<std::string>& words);

// Selects the ids in the window's view; an id with no row is a usage error.
void SelectIds(class ArchiveMaintenance& window, const std::vector<int32_t>& ids);

}  // namespace tarnvel::cli
