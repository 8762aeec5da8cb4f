// tarnvel-cli: every operation of the program, for scripts and servers.

#include <signal.h>

#include <algorithm>
#include <exception>
#include <iostream>
#include <optional>

#include "cli/command.h"
#include "config/program_folder_choice.h"
#include "core/terminal_text.h"
#include "core/version.h"
#include "platform/file_system.h"
#include "platform/program_folder.h"

namespace tarnvel::cli {

namespace {

// A function-local static, so RegisterCommand objects built during static initialization in other
// files always find the vector constructed, whatever order those files are initialized in.
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

void PrintHelp(std::ostream& out) {
  out << "Usage: tarnvel-cli [--program-folder DIR] COMMAND ...\n\n"
         "Tarn Vel! Backup from the command line. Messages go to stderr, data to stdout.\n"
         "Exit status: 0 done; 1 done with failures, refused or cancelled; 2 bad usage.\n\n"
         "Commands:\n";
  // Sorts a copy: the registry keeps registration order for Commands() and for the lookup in Main.
  auto commands = Registry();
  std::sort(commands.begin(), commands.end(),
            [](const Command& a, const Command& b) { return a.name < b.name; });
  for (const auto& command : commands) {
    out << "  " << command.name << (command.usage.empty() ? "" : " ") << command.usage << "\n"
        << "      " << command.summary << "\n";
  }
  out << "\n--program-folder DIR  where the settings and working files live. Without it: the\n"
         "                      folder of this program when you may write there, otherwise\n"
         "                      your own " << UserProgramFolder() << "\n"
         "--version             the program's version\n";
}

}  // namespace

const std::vector<Command>& Commands() { return Registry(); }

// Each RegisterCommand appends one entry; a second command with the same name is kept too, but
// Main's find_if only ever reaches the first.
RegisterCommand::RegisterCommand(Command command) { Registry().push_back(std::move(command)); }

int Main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  std::optional<std::string> chosen_folder;
  // The option is recognized only as the first two words; "--program-folder" with nothing after it
  // stays as the command word and ends in "Unknown command".
  if (words.size() >= 2 && words[0] == "--program-folder") {
    chosen_folder = words[1];
    words.erase(words.begin(), words.begin() + 2);
  }
  if (words.empty() || words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    // Without any words the help is a usage error on stderr with status 2; asked for, it goes to
    // stdout with status 0.
    PrintHelp(words.empty() ? std::cerr : std::cout);
    return words.empty() ? kExitUsage : kExitDone;
  }
  if (words[0] == "--version") {
    std::cout << "tarnvel-cli " << kVersion << "\n";
    return kExitDone;
  }
  const auto& commands = Registry();
  const auto command = std::find_if(commands.begin(), commands.end(),
                                    [&](const Command& c) { return c.name == words[0]; });
  if (command == commands.end()) {
    std::cerr << "Unknown command: " << words[0] << "\n\n";
    PrintHelp(std::cerr);
    return kExitUsage;
  }
  // The folder is chosen only once the command is known, so help, version and unknown commands
  // never touch it; a missing folder gives status 1, not a usage error.
  const ProgramFolderChoice choice = ChooseProgramFolder(chosen_folder);
  for (const auto& notice : choice.notices) std::cerr << notice << std::endl;
  const std::string& program_folder = choice.folder;
  if (!FolderExists(program_folder)) {
    std::cerr << "Program folder " << program_folder << " does not exist." << std::endl;
    return kExitFailures;
  }
  Arguments arguments(std::vector<std::string>(words.begin() + 1, words.end()));
  // "--help" is taken from anywhere after the command name and wins over every other argument.
  if (arguments.TakeFlag("--help")) {
    std::cout << "Usage: tarnvel-cli " << command->name << " " << command->usage << "\n"
              << command->summary << "\n";
    return kExitDone;
  }
  TerminalUser user;
  // Taken here, so no command sees "--yes" among its own arguments.
  user.assume_yes = arguments.TakeFlag("--yes");
  ProgressLine line = ProgressLine::ForStderr();
  // Declared after line, so both guards are destroyed first and return the streams' own buffers
  // while the line still exists; the catch blocks below still write through them, wiping the line
  // first.
  const EndsProgressLineFirst clean_stdout(std::cout, line);
  const EndsProgressLineFirst clean_stderr(std::cerr, line);
  TerminalProgress progress(line);
  Context context{program_folder, user, progress};
  try {
    const int status = command->run(context, arguments);
    // A command that reports done but showed a failure ends with status 1: run returns 0 with
    // failures_shown set, and Main returns 1.
    return status == kExitDone && user.failures_shown ? kExitFailures : status;
  } catch (const UsageError& error) {
    std::cerr << "tarnvel-cli " << command->name << ": " << error.what() << "\n"
              << "Usage: tarnvel-cli " << command->name << " " << command->usage << std::endl;
    return kExitUsage;
  } catch (const std::exception& error) {
    // The general error display: the failure's own text, which may quote names from archives.
    std::cerr << EscapedMessage(error.what()) << std::endl;
    return kExitFailures;
  }
}

}  // namespace tarnvel::cli

// SIGPIPE is ignored so a write to a closed pipe, as in "tarnvel-cli list A | head", fails instead
// of killing the process.
int main(int argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);
  return tarnvel::cli::Main(argc, argv);
}
