// tarnvel-cli list ARCHIVE: the catalogue view as tab-separated text, a header line with the
// eight column captions, then one line per entry in record order. Cells are escaped for the
// terminal, so neither a control sequence nor a tab in a name reaches it raw.

#include <iostream>

#include "cli/search_session.h"
#include "core/terminal_text.h"
#include "maintenance/archive_maintenance.h"
#include "platform/file_system.h"

namespace tarnvel::cli {

namespace {

int List(Context& context, Arguments& arguments) {
  PinAnsweringUser user(context.user, TakePin(arguments));
  const auto words = arguments.Positional(1);
  ArchiveMaintenance window(user, context.progress);
  if (!window.OpenArchive(AbsolutePath(words[0]))) return kExitFailures;
  const CatalogueView& view = window.view();
  std::string line;
  for (int column = 0; column < kViewColumnCount; ++column) {
    line += (column ? "\t" : "") + std::string(kViewColumnCaptions[static_cast<size_t>(column)]);
  }
  std::cout << line << '\n';
  for (int32_t row = 0; row < view.RowCount(); ++row) {
    line.clear();
    for (int column = 0; column < kViewColumnCount; ++column) {
      if (column) line += '\t';
      line += EscapedForTerminal(view.Cell(row, column));
    }
    std::cout << line << '\n';
  }
  std::cout << std::flush;
  return kExitDone;
}

const RegisterCommand kList({"list", "ARCHIVE [--pin N]",
                             "the catalogue view, tab-separated, one line per entry", List});

}  // namespace

}  // namespace tarnvel::cli
