#include "platform/file_error.h"

#include <cstring>

namespace tarnvel {

FileError::FileError(const std::string& what, const std::string& path, int error_number)
    : std::runtime_error(what + " \"" + path + "\". " + std::strerror(error_number)),
      path_(path),
      error_number_(error_number) {}

FileError::FileError(const std::string& message, const std::string& path)
    : std::runtime_error(message), path_(path) {}

}  // namespace tarnvel
