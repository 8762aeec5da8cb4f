#pragma once
// Reading exactly count bytes at an offset of the stub's own executable.

#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace tarnvel::selfex {

// False when the file ends or the read fails before count bytes arrived.
inline bool ReadAt(int fd, void* buffer, size_t count, int64_t offset) {
  auto* out = static_cast<char*>(buffer);
  while (count > 0) {
    const ssize_t got = ::pread(fd, out, count, offset);
    if (got <= 0) return false;
    out += got;
    count -= static_cast<size_t>(got);
    offset += got;
  }
  return true;
}

}  // namespace tarnvel::selfex
