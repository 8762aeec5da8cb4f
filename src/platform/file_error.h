#pragma once
// The error every file operation of the platform layer raises: it carries the path and the
// operating system's reason, so a message shown to the user always says which file failed.

#include <stdexcept>
#include <string>

namespace tarnvel {

class FileError : public std::runtime_error {
 public:
  FileError(const std::string& what, const std::string& path, int error_number);
  FileError(const std::string& message, const std::string& path);

  const std::string& path() const { return path_; }
  int error_number() const { return error_number_; }

 private:
  std::string path_;
  int error_number_ = 0;
};

}  // namespace tarnvel
