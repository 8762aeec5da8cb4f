// tarnvel-cli save-selected ARCHIVE OUTPUT ID...: Save Selected As New Archive with the ids
// selected, written to OUTPUT.

#include "cli/entry_ids.h"
#include "cli/search_session.h"
#include "maintenance/archive_maintenance.h"
#include "platform/file_system.h"

namespace tarnvel::cli {

namespace {

int SaveSelected(Context& context, Arguments& arguments) {
  PinAnsweringUser user(context.user, TakePin(arguments));
  const auto words = arguments.Positional();
  if (words.size() < 3) throw UsageError("ARCHIVE, OUTPUT and at least one ID are needed");
  const auto ids = ParseIds(std::vector<std::string>(words.begin() + 2, words.end()));
  ArchiveMaintenance window(user, context.progress);
  if (!window.OpenArchive(AbsolutePath(words[0]))) return kExitFailures;
  SelectIds(window, ids);
  return window.SaveSelectedAs(AbsolutePath(words[1])) ? kExitDone : kExitFailures;
}

const RegisterCommand kSaveSelected({"save-selected", "ARCHIVE OUTPUT ID... [--pin N]",
                                     "Save Selected As New Archive", SaveSelected});

}  // namespace

}  // namespace tarnvel::cli
