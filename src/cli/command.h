#pragma once
// The commands of tarnvel-cli. Each command lives in its own *_command.cpp and registers
// itself with a static RegisterCommand object, so adding a command touches no other file.

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/terminal_user.h"

namespace tarnvel::cli {

// What every command receives.
struct Context {
  std::string program_folder;  // with a trailing "/"
  TerminalUser& user;
  TerminalProgress& progress;
};

// Exit statuses: done; done with failures, refused or cancelled; bad usage.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailures = 1;
inline constexpr int kExitUsage = 2;

struct Command {
  std::string name;
  std::string usage;    // the words after the name, as --help shows them
  std::string summary;  // one line
  int (*run)(Context& context, Arguments& arguments);
};

const std::vector<Command>& Commands();

class RegisterCommand {
 public:
  explicit RegisterCommand(Command command);
};

}  // namespace tarnvel::cli
