#pragma once
// Runs a built program (tarnvel-cli by default) as a separate process, as a script would, and
// collects what it printed and its exit status.

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/temp_folder.h"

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

// program with args running beside the test until Wait(); killed if still running when it goes.
class StartedProgram {
 public:
  StartedProgram(const std::string& program, const std::vector<std::string>& args,
                 const EnvironmentChanges& changes = {});
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  void Kill();  // SIGKILL: no cleanup of any kind
  CliResult Wait();

 private:
  TempFolder folder_;
  std::string out_path_, err_path_;
  pid_t child_ = -1;
};

// Path of the built tarnvel-cli.
std::string CliPath();

}  // namespace tarnvel::testing
