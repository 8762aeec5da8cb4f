// The command line on a terminal: tarnvel-cli runs with stdout and stderr on a pseudo-terminal
// of 60 columns, as in an interactive shell, and everything it wrote is read back raw.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <set>

#include "backup/backup_job.h"
#include "platform/file_system.h"
#include "support/noise_bytes.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::NoiseBytes;
using testing::TestFolder;

constexpr unsigned short kColumns = 60;
constexpr const char* kWipe = "\r\033[K";

struct TerminalRun {
  int status = -1;
  std::string screen;  // every byte written to the terminal, untranslated
};

// Runs tarnvel-cli on a fresh pseudo-terminal; on_output sees the screen so far after every
// read and may signal the child.
TerminalRun RunOnTerminal(const std::vector<std::string>& args,
                          const std::function<void(const std::string&, pid_t)>& on_output = {}) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_col = kColumns;
  size.ws_row = 24;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return {};
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);  // no "\n" to "\r\n": the bytes arrive as written
  ::tcsetattr(slave, TCSANOW, &raw);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(master);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    std::vector<std::string> copies = args;
    std::string program = testing::CliPath();
    std::vector<char*> argv{program.data()};
    for (auto& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(slave);
  TerminalRun run;
  char buffer[4096];
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 60000) <= 0) break;
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO once the child has closed the terminal
    run.screen.append(buffer, static_cast<size_t>(got));
    if (on_output) on_output(run.screen, child);
  }
  ::close(master);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// True when text is written at the start of a clean line: after a newline or a wipe.
bool StartsACleanLine(const std::string& screen, const std::string& text) {
  const size_t at = screen.find(text);
  if (at == std::string::npos) return false;
  return at == 0 || screen[at - 1] == '\n' ||
         (at >= 4 && screen.compare(at - 4, 4, kWipe) == 0);
}

TEST(TerminalProgress, BackupDrawsOneLineInPlaceThenEndsWithTheSummaryAndThePath) {
  TestFolder program, source, target;
  source.Write("a-file-with-a-rather-long-name-to-shorten-on-the-line.bin", NoiseBytes(400000, 1));
  source.Write("b.txt", "beta");
  const TerminalRun run = RunOnTerminal({"--program-folder", program.path(), "backup",
                                         "--target", target.path(), "--source", source.path()});
  ASSERT_EQ(run.status, 0) << run.screen;

  // The progress line was drawn, always narrower than the terminal.
  ASSERT_NE(run.screen.find(kWipe), std::string::npos) << run.screen;
  const std::regex drawn("\r\033\\[K([^\r\n]*)");
  int lines_drawn = 0;
  for (auto it = std::sregex_iterator(run.screen.begin(), run.screen.end(), drawn);
       it != std::sregex_iterator(); ++it) {
    EXPECT_LT((*it)[1].length(), kColumns) << (*it)[1];
    if ((*it)[1].length() > 0) ++lines_drawn;
  }
  EXPECT_GE(lines_drawn, 2);
  EXPECT_NE(run.screen.find(" of 390.6 KB"), std::string::npos) << run.screen;

  // The summary and the path each start on a clean line; nothing is left after the path.
  const std::string day = BackupJob::DateStamp(std::time(nullptr)) + "-bak";
  const std::string path = target / day + "/" + day + ".all";
  EXPECT_TRUE(StartsACleanLine(run.screen, "Backed up 2 files, 390.6 KB read, archive ")) << run.screen;
  EXPECT_TRUE(StartsACleanLine(run.screen, path)) << run.screen;
  const std::string ending = path + "\n";
  ASSERT_GE(run.screen.size(), ending.size());
  EXPECT_EQ(run.screen.substr(run.screen.size() - ending.size()), ending);
}

TEST(TerminalProgress, CtrlCEndsTheBackupWithCancelledOnALineOfItsOwn) {
  TestFolder program, source, target;
  for (int i = 0; i < 12; ++i) {
    source.Write("f" + std::to_string(i) + ".bin", NoiseBytes(300000, i));
  }
  bool interrupted = false;
  const TerminalRun run = RunOnTerminal(
      {"--program-folder", program.path(), "backup", "--target", target.path(), "--source",
       source.path()},
      [&](const std::string& screen, pid_t child) {
        // Once the second file has begun, as a user would press Ctrl+C mid-run.
        std::set<std::string> files_begun;
        const std::regex file_name(R"((f\d+\.bin)  )");
        for (auto it = std::sregex_iterator(screen.begin(), screen.end(), file_name);
             it != std::sregex_iterator(); ++it) {
          files_begun.insert((*it)[1]);
        }
        if (!interrupted && files_begun.size() >= 2) {
          ::kill(child, SIGINT);
          interrupted = true;
        }
      });
  ASSERT_TRUE(interrupted) << run.screen;
  EXPECT_EQ(run.status, 1) << run.screen;
  EXPECT_TRUE(StartsACleanLine(run.screen, "Cancelled\n")) << run.screen;
  EXPECT_EQ(run.screen.find("Backed up"), std::string::npos);
  EXPECT_TRUE(ListFolder(target.path()).empty());
  for (const auto& entry : ListFolder(program.path())) {
    EXPECT_EQ(entry.name.find("-bak"), std::string::npos) << "working file left: " << entry.name;
  }
}

}  // namespace
}  // namespace tarnvel
