// tarnvel-cli save-selected ARCHIVE OUTPUT ID...: Save Selected As New Archive with the ids
// selected and OUTPUT chosen in the save dialog.

#include "cli/archive_command_user.h"
#include "maintenance/archive_maintenance.h"
#include "platform/file_system.h"

namespace tarnvel::cli {

namespace {

int SaveSelected(Context& context, Arguments& arguments) {
  ArchiveCommandUser user(context.user, arguments);
  const auto words = arguments.Positional();
  if (words.size() < 3) throw UsageError("ARCHIVE, OUTPUT and at least one ID are needed");
  const auto ids = ParseIds(std::vector<std::string>(words.begin() + 2, words.end()));
  user.save_as = AbsolutePath(words[1]);
  ArchiveMaintenance window(user, context.progress);
  if (!window.OpenArchive(AbsolutePath(words[0]))) return kExitFailures;
  SelectIds(window, ids);
  return window.SaveSelectedAsNewArchive1Click() ? kExitDone : kExitFailures;
}

const RegisterCommand kSaveSelected({"save-selected", "ARCHIVE OUTPUT ID... [--pin N]",
                                     "Save Selected As New Archive", SaveSelected});

}  // namespace

}  // namespace tarnvel::cli
