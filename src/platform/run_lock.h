#pragma once
// One backup run at a time per program folder: an advisory lock (flock) on "tarnvel.lock" in
// the folder, held from construction to destruction. Runs from the window, the command line
// and the scheduler all take it, so no two of them share working files or place at once. The
// kernel drops the lock when the holder dies, so a killed run never blocks the next one.
//
// Errors: TryTake gives nothing when another process holds the lock; a lock file that cannot
// be created or locked for another reason raises FileError with its path and the reason.

#include <memory>
#include <string>

namespace tarnvel {

inline constexpr char kRunLockName[] = "tarnvel.lock";

class RunLock {
 public:
  static std::unique_ptr<RunLock> TryTake(const std::string& program_folder);
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

 private:
  explicit RunLock(int descriptor) : descriptor_(descriptor) {}
  int descriptor_;
};

}  // namespace tarnvel
