// tarnvel-cli info ARCHIVE: the window caption and status panels 0 and 1 after opening, escaped
// for the terminal like every name printed.

#include <iostream>

#include "cli/search_session.h"
#include "core/terminal_text.h"
#include "maintenance/archive_maintenance.h"
#include "platform/file_system.h"

namespace tarnvel::cli {

namespace {

int Info(Context& context, Arguments& arguments) {
  PinAnsweringUser user(context.user, TakePin(arguments));
  const auto words = arguments.Positional(1);
  ArchiveMaintenance window(user, context.progress);
  if (!window.OpenArchive(AbsolutePath(words[0]))) return kExitFailures;
  std::cout << EscapedForTerminal(window.caption()) << '\n'
            << EscapedForTerminal(window.status_panel(0)) << '\n'
            << EscapedForTerminal(window.status_panel(1)) << std::endl;
  return kExitDone;
}

const RegisterCommand kInfo({"info", "ARCHIVE [--pin N]",
                             "the window caption and status panels 0 and 1 after opening", Info});

}  // namespace

}  // namespace tarnvel::cli
