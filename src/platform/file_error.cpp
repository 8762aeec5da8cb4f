/*
 * Builds FileError: one form joins what, the quoted path and strerror's text for error_number; the
 * other keeps the caller's message, error_number staying zero.
 */
#include "platform/file_error.h"

#include <cstring>

namespace tarnvel {

FileError::FileError(const std::string& what, const std::string& path, int error_number)
    : Error(ErrorKind::kIo, what + " \"" + path + "\". " + std::strerror(error_number), path,
            std::strerror(error_number)),
      error_number_(error_number) {}

FileError::FileError(const std::string& message, const std::string& path)
    : Error(ErrorKind::kIo, message, path) {}

}  // namespace tarnvel
