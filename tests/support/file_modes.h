#pragma once
// Permission checks for tests: a umask set for one scope (so a mode is tested against the
// common 022, not whatever the test runner has), and the permission bits of a path.

#include <sys/stat.h>

#include <string>

namespace tarnvel::testing {

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(saved_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t saved_;
};

// The permission bits of path (links not followed), or -1 when it cannot be read.
inline int ModeOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

}  // namespace tarnvel::testing
