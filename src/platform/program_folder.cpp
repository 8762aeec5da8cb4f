#include "platform/program_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/paths.h"

namespace tarnvel {

std::string ExecutableFolder() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "./";
  return FolderPart(std::string(buffer, static_cast<size_t>(length)));
}

bool FolderIsWritable(const std::string& folder) {
  std::string probe = WithTrailingSlash(folder) + ".tarnvel-probe-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace tarnvel
