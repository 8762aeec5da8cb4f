#pragma once
// A real FTP server on loopback for the FTP tests: tests/ftp/ftp_test_server.py (pyftpdlib),
// started by the constructor in its own temporary folder and killed by the destructor. It
// serves root() as "/" to one user, starts sessions in the login folder given, and logs every
// command it receives, which Commands() reads back. Freeze/Thaw stop and resume the whole
// process, so it still accepts connections (the kernel does that) but reads and answers nothing.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tarnvel::testing {

class TestFtpServer {
 public:
  static constexpr const char* kUser = "tester";
  static constexpr const char* kPassword = "secret";

  explicit TestFtpServer(const std::string& login_folder = "/");
  ~TestFtpServer();
  TestFtpServer(const TestFtpServer&) = delete;
  TestFtpServer& operator=(const TestFtpServer&) = delete;

  uint16_t port() const { return port_; }
  // The FtpHost setting that reaches this server: "127.0.0.1:port".
  std::string host() const;
  // The folder served as "/", with a trailing "/".
  std::string root() const { return folder_ / "root/"; }

  // The commands received so far, "NAME argument" (the password masked), in order.
  std::vector<std::string> CommandLines() const;
  // Only the command names.
  std::vector<std::string> Commands() const;

  void Kill();
  void Freeze();
  void Thaw();

 private:
  TestFolder folder_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

// A loopback port on which nothing listens.
uint16_t UnusedPort();

}  // namespace tarnvel::testing
