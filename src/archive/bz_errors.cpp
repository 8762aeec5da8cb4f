#include "archive/bz_errors.h"

namespace tarnvel {

std::string LibraryErrorText(int code) { return "error " + std::to_string(code); }

std::string InternalErrorText(int error_number) {
  return "Compression Error " + std::to_string(error_number);
}

}  // namespace tarnvel
