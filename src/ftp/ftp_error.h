#pragma once
// The failure of an FTP operation: a refused or lost connection, a rejected command (the
// reason holds the command and the server's reply), a timeout, or a local file that cannot
// be read. The upload and the folder browser turn every such failure into their one message
// for the user and keep the reason for diagnosis.

#include <stdexcept>

namespace tarnvel {

class FtpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tarnvel
