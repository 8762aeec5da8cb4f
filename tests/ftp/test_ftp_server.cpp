/*
 * Starts the Python FTP test server as a child process with posix_spawn, passing it the served
 * root, the command log path, the login folder and the credentials on its command line. The
 * child's stdout is a pipe, and the first line it prints there gives the port. The child's pid
 * lets Kill, Freeze and Thaw signal it. Kill runs from the destructor and when startup fails; it
 * reaps the child and resets the pid, so later calls do nothing. CommandLines and Commands read
 * back the log the server writes into the temporary folder.
 */
#include "test_ftp_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

// Passed to posix_spawn so the child inherits this process's environment.
extern char** environ;

namespace tarnvel::testing {

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr int kStartTimeoutMs = 20000;

std::string ServerScript() {
  return std::string(TARNVEL_SOURCE_DIR) + "/tests/ftp/ftp_test_server.py";
}

}  // namespace

TestFtpServer::TestFtpServer(const std::string& login_folder) {
  folder_.MakeFolder("root");
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0)
    throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, stdout becomes the pipe's write end and the read end is closed, so only the
  // parent reads.
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  const std::string script = ServerScript();
  const std::string root_folder = root();
  const std::string log = folder_ / "commands.log";
  std::vector<std::string> words = {kPython,  script, "--root",         root_folder,
                                    "--log",  log,    "--login-folder", login_folder,
                                    "--user", kUser,  "--password",     kPassword};
  std::vector<char*> argv;
  // data() gives non-const pointers into the strings in words, which must stay alive until
  // posix_spawn returns; execve needs the terminating nullptr.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // posix_spawn returns an error number rather than setting errno, which is why strerror takes
  // spawned.
  const int spawned = ::posix_spawn(&pid_, kPython, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  // The parent's write end is closed just above, so if the child exits without printing, read sees
  // end of file instead of blocking.
  if (spawned != 0) {
    ::close(pipe_ends[0]);
    throw std::runtime_error("cannot start " + script + ": " + std::strerror(spawned));
  }

  // The server prints its port once it listens.
  std::string line;
  // Each poll waits up to 20 s for more output; a timeout, a poll error, end of file or a read
  // error ends the loop with whatever text has arrived.
  while (line.find('\n') == std::string::npos) {
    pollfd readable{pipe_ends[0], POLLIN, 0};
    char buffer[64];
    if (::poll(&readable, 1, kStartTimeoutMs) <= 0) break;
    const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
    if (got <= 0) break;
    line.append(buffer, static_cast<size_t>(got));
  }
  ::close(pipe_ends[0]);
  // atoi reads the leading digits, so "2121\n" gives 2121, while empty or non-numeric text gives
  // 0, which counts as a failed start.
  port_ = static_cast<uint16_t>(std::atoi(line.c_str()));
  if (port_ == 0) {
    // A throwing constructor skips the destructor, so the child must be killed here.
    Kill();
    throw std::runtime_error("the test FTP server did not start: " + script);
  }
}

TestFtpServer::~TestFtpServer() { Kill(); }

std::string TestFtpServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> TestFtpServer::CommandLines() const {
  std::vector<std::string> lines;
  std::ifstream log(folder_ / "commands.log");
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> TestFtpServer::Commands() const {
  std::vector<std::string> names;
  // "PASS ****" gives "PASS"; a line without a space is kept whole, because substr takes npos as
  // the whole rest.
  for (const auto& line : CommandLines()) names.push_back(line.substr(0, line.find(' ')));
  return names;
}

void TestFtpServer::Kill() {
  // pid_ is -1 before a successful spawn and after a kill, so repeated calls do nothing.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);  // also ends a frozen server
  // waitpid reaps the killed child so no zombie is left.
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

void TestFtpServer::Freeze() {
  if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void TestFtpServer::Thaw() {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
}

// sin_port stays 0 from the value-initialization, so bind lets the kernel pick a free port, and
// getsockname reads it back.
uint16_t UnusedPort() {
  // Bind a socket to a free port and close it again: nothing listens there afterwards.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

}  // namespace tarnvel::testing
