/*
 * Takes a nonblocking exclusive flock on the lock file in the program folder. It returns an owner
 * of the descriptor when the lock is granted and nothing when another process holds it. The
 * destructor closes the descriptor, which releases the lock; the file itself is left in place.
 */
#include "platform/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_calls.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel {

std::unique_ptr<RunLock> RunLock::TryTake(const std::string& program_folder) {
  const std::string path = JoinPath(program_folder, kRunLockName);
  FileCalls& calls = FileCalls::Current();
  const int descriptor =
      calls.Open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kPrivateFileMode);
  if (descriptor < 0) throw FileError("Cannot create file", path, errno);
  // EINTR retries, and EWOULDBLOCK is the held-elsewhere answer. The descriptor is closed on every
  // path that does not return a lock.
  while (calls.Lock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    calls.Close(descriptor);
    if (error == EWOULDBLOCK) return nullptr;
    throw FileError("Cannot lock file", path, error);
  }
  return std::unique_ptr<RunLock>(new RunLock(descriptor));
}

RunLock::~RunLock() { FileCalls::Current().Close(descriptor_); }

}  // namespace tarnvel
