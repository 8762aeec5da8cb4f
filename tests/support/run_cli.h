#pragma once
// Runs a built program (tarnvel-cli by default) as a separate process, as a script would, and
// collects what it printed and its exit status.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnvel::testing {

struct CliResult {
  int status = -1;  // -1 when the program did not exit normally (a crash or an abort)
  std::string out;  // stdout
  std::string err;  // stderr
};

// Changes to the child's environment: a value to set, or nothing to unset.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// args follow "tarnvel-cli"; stdin is empty (no terminal), as in a script.
CliResult RunCli(const std::vector<std::string>& args);

// program with args (program itself is argv[0]) in the environment changed by changes.
CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const EnvironmentChanges& changes = {});

// Path of the built tarnvel-cli.
std::string CliPath();

}  // namespace tarnvel::testing
