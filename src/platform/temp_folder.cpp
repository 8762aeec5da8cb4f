/*
 * Makes a uniquely named folder under $TMPDIR, or under /tmp when that is unset or empty, on
 * construction. It removes the whole tree on destruction, and path_ keeps a trailing slash.
 */
#include "platform/temp_folder.h"

#include <stdlib.h>

#include <cerrno>

#include "platform/file_calls.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel {

TempFolder::TempFolder() {
  const char* base = ::getenv("TMPDIR");
  std::string pattern = WithTrailingSlash(base && *base ? base : "/tmp") + "tarnvel-XXXXXX";
  // CreateUniqueFolder fills in name, while pattern stays unchanged for the error message.
  std::string name = pattern;
  if (!FileCalls::Current().CreateUniqueFolder(name)) {
    throw FileError("Cannot create temporary folder", pattern, errno);
  }
  path_ = WithTrailingSlash(name);
}

TempFolder::~TempFolder() { RemoveTree(path_); }

}  // namespace tarnvel
