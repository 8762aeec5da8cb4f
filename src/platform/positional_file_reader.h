#pragma once
// A read-only stream over an open file that keeps a position of its own and reads with pread:
// several readers share one descriptor, and moving between places costs no seek.

#include <cstdint>

#include "platform/file_stream.h"
#include "platform/stream.h"

namespace tarnvel {

class PositionalFileReader : public Stream {
 public:
  explicit PositionalFileReader(FileStream& file) : file_(file) {}
  // Throws FileError naming the file.
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;  // always refused
  int64_t Seek(int64_t offset, Origin origin) override;

 private:
  FileStream& file_;
  int64_t position_ = 0;
};

}  // namespace tarnvel
