// tarnvel-cli ftp-browse [FOLDER] [--reset]: the FTP folder dialog from the command line. Opens
// FOLDER (a subfolder of the stored FTP folder, or a path starting with "/"), or the stored
// folder itself, or with --reset the login folder; prints the folder reached and then its
// subfolders, one per line (escaped for the terminal: the server names them), and stores the
// folder reached as the FTP folder.

#include <iostream>

#include "cli/command.h"
#include "core/terminal_text.h"
#include "config/settings_store.h"
#include "ftp/ftp_browser.h"

namespace tarnvel::cli {

namespace {

int Browse(Context& context, Arguments& arguments) {
  const bool reset = arguments.TakeFlag("--reset");
  const auto words = arguments.Positional();
  if (words.size() > 1) throw UsageError("at most one FOLDER");
  if (reset && !words.empty()) throw UsageError("--reset starts from the login folder: no FOLDER");

  const SettingsStore store(context.program_folder);
  Settings settings;
  store.Load(settings);
  if (!settings.FtpConfigured()) {
    context.user.Error(
        "FTP is not configured: set host, user and password with "
        "\"tarnvel-cli settings set\".");
    return kExitFailures;
  }

  // Ctrl+C ends a browse that waits on a silent server.
  context.progress.CatchInterrupt();
  FtpBrowser browser(settings, context.user, [&] { store.Save(settings); }, {},
                     [&] { return !context.progress.CancelRequested(); });
  bool reached = false;
  if (reset) {
    reached = browser.Reset();
  } else if (words.empty()) {
    reached = browser.Browse();
  } else {
    browser.SetFolderText(words[0]);
    reached = browser.OpenFolder();
  }
  if (!reached) return kExitFailures;

  std::cout << EscapedForTerminal(browser.folder_text()) << "\n";
  const auto& list = browser.folder_list();
  // The list starts with the folder reached; its subfolders follow.
  for (size_t i = 1; i < list.size(); ++i) std::cout << EscapedForTerminal(list[i]) << "\n";
  std::cout << std::flush;
  browser.Close();
  return kExitDone;
}

const RegisterCommand kFtpBrowse({"ftp-browse", "[FOLDER] [--reset]",
                                  "open an FTP server folder, list its subfolders and store it as "
                                  "the FTP folder",
                                  Browse});

}  // namespace

}  // namespace tarnvel::cli
