/*
 * Runs a program as a child process, the way a script would. fork and execv start it, with stdout
 * and stderr sent to files in a TempFolder owned by each StartedProgram, and Wait reads those
 * files back after waitpid. RunProgram starts the program and waits at once, while StartedProgram
 * lets a test act while the child runs.
 */
#include "support/run_cli.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/temp_folder.h"
#include "support/temp_dir.h"

namespace tarnvel::testing {

// TARNVEL_CLI_PATH is a macro supplied by the build.
std::string CliPath() { return std::string(TARNVEL_CLI_PATH); }

CliResult RunCli(const std::vector<std::string>& args) { return RunProgram(CliPath(), args); }

CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const EnvironmentChanges& changes) {
  return StartedProgram(program, args, changes).Wait();
}

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               const EnvironmentChanges& changes)
    : out_path_(folder_.File("out")), err_path_(folder_.File("err")) {
  // In the child, stdin comes from /dev/null, so the program sees no terminal and cannot wait for
  // input.
  child_ = ::fork();
  if (child_ == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // The environment changes are applied only in the child after fork, so the test process keeps
    // its own environment.
    for (const auto& [name, value] : changes) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    // execv needs mutable char pointers, so the program and the args are copied. If execv returns,
    // the child leaves with _exit(127), which Wait reports as status 127.
    std::vector<char*> argv;
    std::string program_copy = program;
    argv.push_back(program_copy.data());
    std::vector<std::string> copies = args;
    for (auto& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(program_copy.c_str(), argv.data());
    ::_exit(127);
  }
}

// child_ is above zero only until Wait, which sets it to -1, so only a child that was never waited
// for is killed and reaped here.
StartedProgram::~StartedProgram() {
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    Wait();
  }
}

void StartedProgram::Kill() { ::kill(child_, SIGKILL); }

// A child ended by a signal, as after Kill, reports status -1. The output files are read only
// after the child has exited, so they hold everything it printed.
CliResult StartedProgram::Wait() {
  int status = 0;
  ::waitpid(child_, &status, 0);
  child_ = -1;
  CliResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFile(out_path_);
  result.err = ReadFile(err_path_);
  return result;
}

}  // namespace tarnvel::testing
