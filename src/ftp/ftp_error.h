#pragma once
// The failure of an FTP operation: a refused or lost connection, a rejected command (the
// reason holds the command and the server's reply), a timeout, a cancel, or a local file that
// cannot be read. The upload and the folder browser turn every such failure into their one
// message for the user, with the server's own refusal as a second line when there is one, and
// keep the reason for diagnosis.

#include <exception>
#include <string>
#include <utility>

#include "core/error.h"

namespace tarnvel {

// An Error (core/error.h): a command the server refused is refused, a cancel is cancelled,
// a bad host setting is refused, everything else (network, timeout, local file) is I/O.
class FtpError : public Error {
 public:
  // server_reply: the server's reply line that refused the command, e.g. "530 Login incorrect."
  explicit FtpError(const std::string& reason, std::string server_reply = {})
      : Error(server_reply.empty() ? ErrorKind::kIo : ErrorKind::kRefused, reason),
        server_reply_(std::move(server_reply)) {}
  FtpError(ErrorKind kind, const std::string& reason) : Error(kind, reason) {}

  // Empty when the failure was not a refusal by the server (network, timeout, cancel).
  const std::string& server_reply() const { return server_reply_; }

 private:
  std::string server_reply_;
};

// "Error connecting to server", and on a second line the server's refusal when error is an
// FtpError that carries one.
std::string ConnectionErrorText(const std::exception& error);

}  // namespace tarnvel
