/*
 * The machine's real answers: the system clock, and free space counted as the blocks available to
 * unprivileged users times the fragment size.
 */
#include "platform/environment.h"

#include <sys/statvfs.h>

namespace tarnvel {

std::time_t Environment::Now() { return std::time(nullptr); }

int64_t Environment::FreeBytes(const std::string& folder) {
  struct statvfs info {};
  if (folder.empty() || ::statvfs(folder.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

Environment& Environment::Real() {
  static Environment real;
  return real;
}

}  // namespace tarnvel
