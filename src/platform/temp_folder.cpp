#include "platform/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel {

TempFolder::TempFolder() {
  const char* base = ::getenv("TMPDIR");
  std::string pattern = WithTrailingSlash(base && *base ? base : "/tmp") + "tarnvel-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) {
    throw FileError("Cannot create temporary folder", pattern, errno);
  }
  path_ = WithTrailingSlash(buffer.data());
}

TempFolder::~TempFolder() { RemoveTree(path_); }

}  // namespace tarnvel
