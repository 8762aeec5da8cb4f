#pragma once
// A stream over an open file. Opening failures throw FileError naming the path. The position
// is kept here as well as in the kernel, so asking for it costs no system call (the bzip2
// wrappers ask after every piece they write).

#include <string>

#include "platform/stream.h"

namespace tarnvel {

class FileStream : public Stream {
 public:
  enum class Mode {
    kOpenRead,       // existing file, read only
    kOpenReadWrite,  // existing file, read and write, not truncated
    kCreate,         // create or truncate, read and write
    kCreateNew,      // create a file that must not exist yet, read and write
  };

  // permissions apply when kCreate or kCreateNew makes a new file.
  FileStream(const std::string& path, Mode mode, int permissions = 0644);
  // Takes over a descriptor already open for reading and writing; path names it in errors.
  FileStream(int descriptor, const std::string& path) : path_(path), fd_(descriptor) {}
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, Origin origin) override;
  int64_t Size() override;

  // Cuts the file to length bytes (used to take back a failed append).
  void Truncate(int64_t length);
  // Pushes written data to the disk.
  void Sync();
  void Close();

  const std::string& path() const { return path_; }
  int descriptor() const { return fd_; }

 private:
  std::string path_;
  int fd_ = -1;
  int64_t position_ = 0;
};

}  // namespace tarnvel
