// tarnvel-cli delete-items ARCHIVE ID... [--yes]: Delete Selected Items From Archive with the
// ids selected; the question is answered by --yes, the terminal, or No.

#include "cli/entry_ids.h"
#include "cli/search_session.h"
#include "maintenance/archive_maintenance.h"
#include "platform/file_system.h"

namespace tarnvel::cli {

namespace {

int DeleteItems(Context& context, Arguments& arguments) {
  PinAnsweringUser user(context.user, TakePin(arguments));
  const auto words = arguments.Positional();
  if (words.size() < 2) throw UsageError("ARCHIVE and at least one ID are needed");
  const auto ids = ParseIds(std::vector<std::string>(words.begin() + 1, words.end()));
  ArchiveMaintenance window(user, context.progress);
  if (!window.OpenArchive(AbsolutePath(words[0]))) return kExitFailures;
  SelectIds(window, ids);
  return window.DeleteSelectedItems() ? kExitDone : kExitFailures;
}

const RegisterCommand kDeleteItems({"delete-items", "ARCHIVE ID... [--pin N] [--yes]",
                                    "Delete Selected Items From Archive", DeleteItems});

}  // namespace

}  // namespace tarnvel::cli
