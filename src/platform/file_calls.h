#pragma once
// Every call the program makes on the file system goes through one FileCalls object, so a
// test can make a chosen call fail (the third write, any sync, the rename to a given name)
// and watch what the program leaves behind. The default makes the real system calls.
//
// Each function has the contract of the system call it names: it returns what that call
// returns and sets errno on failure. Paths are passed as they are; nothing is resolved here.
//
// Why one process-wide current instance instead of an object handed to every function: the
// platform layer is free functions and streams used from deep inside the core (FileStream,
// CopyFile, the restore's folder walk, ...), and threading an instance through all of them
// would change every signature of the core for the tests' sake alone. ScopedFileCalls
// installs another instance and puts the previous one back when it goes; only tests do this,
// and only while no other thread of theirs works on files. The extractor stub compiles this
// file too (plain POSIX only) and always runs on the real calls.

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <atomic>
#include <cstddef>
#include <ctime>
#include <string>

namespace tarnvel {

class FileCalls {
 public:
  virtual ~FileCalls() = default;

  // Opening and creating (open, openat); flags and mode as for open(2).
  virtual int Open(const std::string& path, int flags, mode_t mode);
  virtual int OpenAt(int folder, const std::string& name, int flags, mode_t mode);
  // mkstemps: pattern ends in "XXXXXX" plus suffix_length more bytes and is filled in.
  virtual int CreateUniqueFile(std::string& pattern, int suffix_length);
  // mkdtemp: pattern ends in "XXXXXX" and is filled in; false on failure.
  virtual bool CreateUniqueFolder(std::string& pattern);

  // Moving bytes.
  virtual ssize_t Read(int descriptor, void* buffer, size_t count);
  virtual ssize_t Write(int descriptor, const void* buffer, size_t count);
  virtual ssize_t ReadAt(int descriptor, void* buffer, size_t count, off_t offset);  // pread
  virtual ssize_t WriteAt(int descriptor, const iovec* pieces, int count, off_t offset);
  virtual ssize_t SendFile(int out, int in, size_t count);
  virtual ssize_t CopyRange(int in, off_t* in_offset, int out, off_t* out_offset,
                            size_t count);  // copy_file_range
  virtual off_t Seek(int descriptor, off_t offset, int whence);
  virtual int Truncate(int descriptor, off_t length);
  virtual int Sync(int descriptor);
  virtual int Close(int descriptor);

  // What is there: stat follows links, LinkStat does not, StatAt takes fstatat's flags.
  virtual int Stat(const std::string& path, struct stat* info);
  virtual int LinkStat(const std::string& path, struct stat* info);
  virtual int StatAt(int folder, const std::string& name, struct stat* info, int flags);
  virtual int DescriptorStat(int descriptor, struct stat* info);
  virtual ssize_t ReadLinkAt(int folder, const std::string& name, char* buffer, size_t size);
  virtual DIR* OpenListing(const std::string& folder);
  // readdir: nullptr at the end, or on failure with errno set (the caller clears errno first).
  virtual dirent* ReadListing(DIR* listing);
  virtual int CloseListing(DIR* listing);

  // Names (renameat2, link, unlinkat, mkdirat); AT_FDCWD for plain paths.
  virtual int Rename(int from_folder, const std::string& from, int to_folder,
                     const std::string& to, unsigned int flags);
  virtual int Link(const std::string& from, const std::string& to);
  virtual int Unlink(int folder, const std::string& name, int flags);
  virtual int MakeFolder(int folder, const std::string& name, mode_t mode);

  // Metadata and locks.
  virtual int ChangeMode(const std::string& path, mode_t mode);
  virtual int DescriptorChangeMode(int descriptor, mode_t mode);
  virtual int SetTimes(const std::string& path, const timespec times[2]);
  virtual int DescriptorSetTimes(int descriptor, const timespec times[2]);  // futimens
  virtual int Lock(int descriptor, int operation);  // flock

  // The instance every platform function uses now.
  static FileCalls& Current();
  // The real system calls.
  static FileCalls& Real();

 private:
  friend class ScopedFileCalls;
  static std::atomic<FileCalls*>& Installed();
};

// Makes calls the current instance for its lifetime, then restores the one before.
class ScopedFileCalls {
 public:
  explicit ScopedFileCalls(FileCalls& calls);
  ~ScopedFileCalls();
  ScopedFileCalls(const ScopedFileCalls&) = delete;
  ScopedFileCalls& operator=(const ScopedFileCalls&) = delete;

 private:
  FileCalls* previous_;
};

}  // namespace tarnvel
