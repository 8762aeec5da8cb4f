#pragma once
// Runs the built tarnvel-cli as a separate process, as a script would, and collects what it
// printed and its exit status.

#include <string>
#include <vector>

namespace tarnvel::testing {

struct CliResult {
  int status = -1;
  std::string out;  // stdout
  std::string err;  // stderr
};

// args follow "tarnvel-cli"; stdin is empty (no terminal), as in a script.
CliResult RunCli(const std::vector<std::string>& args);

// Path of the built tarnvel-cli.
std::string CliPath();

}  // namespace tarnvel::testing
