// tarnvel-cli restore ARCHIVE [--to DIR] [--threads N] [ID...]: restores the ids (all when
// none) to their original place, or below DIR with the root stripped, expanding on N threads.
// Prints each file written, escaped for the terminal.

#include <iostream>

#include "cli/entry_ids.h"
#include "cli/search_session.h"
#include "cli/threads_option.h"
#include "core/terminal_text.h"
#include "maintenance/archive_maintenance.h"
#include "platform/file_system.h"

namespace tarnvel::cli {

namespace {

int Restore(Context& context, Arguments& arguments) {
  PinAnsweringUser user(context.user, TakePin(arguments));
  const auto to = arguments.TakeOption("--to");
  const int threads = TakeThreads(arguments);
  const auto words = arguments.Positional();
  if (words.empty()) throw UsageError("ARCHIVE is missing");
  const auto ids = ParseIds(std::vector<std::string>(words.begin() + 1, words.end()));
  ArchiveMaintenance window(user, context.progress);
  window.SetRestoreThreads(threads);
  if (!window.OpenArchive(AbsolutePath(words[0]))) return kExitFailures;
  if (ids.empty()) {
    window.SelectAll1Click();
  } else {
    SelectIds(window, ids);
  }
  const std::string folder = to ? AbsolutePath(*to) : std::string();
  const RestoreResult result = window.RestoreSelected(folder);
  for (const auto& path : result.restored) std::cout << EscapedForTerminal(path) << '\n';
  std::cout << std::flush;
  return result.ran && result.failed.empty() ? kExitDone : kExitFailures;
}

const RegisterCommand kRestore({"restore", "ARCHIVE [--to DIR] [--threads N] [--pin N] [ID...]",
                                "restore the ids (all when none) to the original place or below DIR",
                                Restore});

}  // namespace

}  // namespace tarnvel::cli
