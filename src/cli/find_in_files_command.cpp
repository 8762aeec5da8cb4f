// tarnvel-cli find-in-files ARCHIVE TEXT [--filter NAME] [--threads N] [--yes]: the ids of the rows whose
// file holds TEXT exactly (byte for byte), in the order found. --yes answers the 0.5 GB
// question; Ctrl+C is the dialog's Cancel.

#include <iostream>

#include "cli/search_session.h"
#include "cli/threads_option.h"
#include "maintenance/find_in_files.h"

namespace tarnvel::cli {

namespace {

int FindInFilesCommand(Context& context, Arguments& arguments) {
  const std::string filter = arguments.TakeOption("--filter").value_or("");
  const int threads = TakeThreads(arguments);
  SearchSession session(context, arguments);
  const auto words = arguments.Positional(2);
  if (words[1].empty()) throw UsageError("TEXT must not be empty");
  if (!session.Open(words[0])) return kExitFailures;
  if (session.window().catalogue().ArchiveVersion < 2) {
    context.user.Error("Find in Files needs an archive of version 2 or higher.");
    return kExitFailures;
  }
  context.progress.CatchInterrupt();
  FindInFiles search(session.window(), session.user(), context.progress, threads);
  search.Open();
  const auto result = search.SearchBtnClick(words[1], filter);
  std::cerr << search.Label4() << std::endl;
  PrintIds(result.found_entries);
  return result.cancelled ? kExitFailures : kExitDone;
}

const RegisterCommand kFindInFiles({"find-in-files", "ARCHIVE TEXT [--filter NAME] [--threads N] [--yes] [--pin N]",
                                    "ids of the rows whose file holds TEXT (exact bytes)",
                                    FindInFilesCommand});

}  // namespace

}  // namespace tarnvel::cli
