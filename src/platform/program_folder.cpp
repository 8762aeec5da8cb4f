/*
 * Locates the program's folders. The executable's folder comes from the /proc/self/exe link.
 * Writability is tested by making and deleting a probe file. The per-user folder is derived from
 * XDG_DATA_HOME or the home folder. Private folders are created parents first, each with
 * kPrivateFolderMode.
 */
#include "platform/program_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/file_calls.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel {

std::string ExecutableFolder() {
  char buffer[PATH_MAX];
  const ssize_t length =
      FileCalls::Current().ReadLinkAt(AT_FDCWD, "/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "./";
  return FolderPart(std::string(buffer, static_cast<size_t>(length)));
}

bool FolderIsWritable(const std::string& folder) {
  std::string probe = WithTrailingSlash(folder) + ".tarnvel-probe-XXXXXX";
  FileCalls& calls = FileCalls::Current();
  const int fd = calls.CreateUniqueFile(probe, 0);
  // Only whether the probe could be created matters. It is closed and removed at once.
  if (fd < 0) return false;
  calls.Close(fd);
  calls.Unlink(AT_FDCWD, probe, 0);
  return true;
}

std::string UserProgramFolder(const std::string& xdg_data_home, const std::string& home) {
  // Relative values are passed over: XDG_DATA_HOME "/x" gives "/x/tarnvel/", while "data" falls
  // through to home.
  if (!xdg_data_home.empty() && xdg_data_home[0] == '/') {
    return WithTrailingSlash(xdg_data_home) + "tarnvel/";
  }
  if (!home.empty() && home[0] == '/') return WithTrailingSlash(home) + ".local/share/tarnvel/";
  return {};
}

std::string UserProgramFolder() {
  const char* xdg_data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string home_text = home != nullptr ? home : "";
  // An unset or empty HOME falls back to the password entry of the real user id.
  if (home_text.empty()) {
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir) {
      home_text = entry->pw_dir;
    }
  }
  return UserProgramFolder(xdg_data_home != nullptr ? xdg_data_home : "", home_text);
}

void CreatePrivateFolderPath(const std::string& folder) {
  const std::string path = WithoutTrailingSlash(folder);
  if (path.empty()) throw FileError("Cannot create folder", folder, ENOENT);
  // The recursion stops at the first folder that exists. For "/a/b/c/" with only /a present, it
  // makes /a/b and then /a/b/c.
  if (FolderExists(path)) return;
  const std::string parent = WithoutTrailingSlash(FolderPart(path));
  if (!parent.empty()) CreatePrivateFolderPath(parent);
  // EEXIST is accepted because a folder made by someone else between the check and this call is
  // what was wanted.
  if (FileCalls::Current().MakeFolder(AT_FDCWD, path, kPrivateFolderMode) != 0 && errno != EEXIST) {
    throw FileError("Cannot create folder", path, errno);
  }
}

}  // namespace tarnvel
