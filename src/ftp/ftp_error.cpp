/*
 * Builds the user's connection-failure text, adding the server's refusal line only for an FtpError
 * that carries one.
 */
#include "ftp/ftp_error.h"

namespace tarnvel {

std::string ConnectionErrorText(const std::exception& error) {
  std::string text = "Error connecting to server";
  const auto* ftp_error = dynamic_cast<const FtpError*>(&error);
  if (ftp_error != nullptr && !ftp_error->server_reply().empty()) {
    text += "\n" + ftp_error->server_reply();
  }
  return text;
}

}  // namespace tarnvel
