#pragma once
// Reads an open file with pread, at positions of the caller's: several readers (threads) share
// one descriptor, and moving between places costs no seek.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_stream.h"
#include "platform/stream.h"

namespace tarnvel {

// Reads exactly count bytes at offset of the file open as descriptor. Throws FileError naming
// path when a read fails or the file ends first (it became shorter while it was read).
void ReadExactlyAt(int descriptor, const std::string& path, int64_t offset, char* buffer,
                   size_t count);

// A read-only stream with a position of its own over an open file.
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
