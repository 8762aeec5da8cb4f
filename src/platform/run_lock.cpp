#include "platform/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel {

std::unique_ptr<RunLock> RunLock::TryTake(const std::string& program_folder) {
  const std::string path = JoinPath(program_folder, kRunLockName);
  const int descriptor =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kPrivateFileMode);
  if (descriptor < 0) throw FileError("Cannot create file", path, errno);
  while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    ::close(descriptor);
    if (error == EWOULDBLOCK) return nullptr;
    throw FileError("Cannot lock file", path, error);
  }
  return std::unique_ptr<RunLock>(new RunLock(descriptor));
}

RunLock::~RunLock() { ::close(descriptor_); }

}  // namespace tarnvel
