#pragma once
// The error every file operation of the platform layer raises: an I/O Error (core/error.h)
// that carries the path and the operating system's reason, so a message shown to the user
// always says which file failed.

#include <string>

#include "core/error.h"

namespace tarnvel {

class FileError : public Error {
 public:
  // what + " \"" + path + "\". " + the system's text for error_number, which is the reason.
  FileError(const std::string& what, const std::string& path, int error_number);
  // A message worded by the caller; the message is the reason.
  FileError(const std::string& message, const std::string& path);

  int error_number() const { return error_number_; }

 private:
  int error_number_ = 0;
};

}  // namespace tarnvel
