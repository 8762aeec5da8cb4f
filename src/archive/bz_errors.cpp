#include "archive/bz_errors.h"

namespace tarnvel {

std::string LibraryErrorText(int code) { return "error " + std::to_string(code); }

}  // namespace tarnvel
