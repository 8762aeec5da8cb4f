/*
 * Reads an open file at explicit offsets through FileCalls::Current().ReadAt, never moving the
 * descriptor's shared position. ReadExactlyAt loops until the whole count has arrived.
 * PositionalFileReader keeps a position of its own that Read advances and Seek sets, so several
 * readers can share one FileStream.
 */
#include "platform/positional_file_reader.h"

#include <cerrno>

#include "platform/file_calls.h"
#include "platform/file_error.h"

namespace tarnvel {

void ReadExactlyAt(int descriptor, const std::string& path, int64_t offset, char* buffer,
                   size_t count) {
  // Short reads are normal. Each pass moves buffer, count and offset forward together by what
  // arrived, and EINTR retries the same read.
  while (count > 0) {
    const ssize_t got = FileCalls::Current().ReadAt(descriptor, buffer, count, offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileError("Cannot read file", path, errno);
    }
    // Zero bytes before the count is met means the file ended early.
    if (got == 0) {
      throw FileError("Cannot read file \"" + path + "\". It became shorter while it was read",
                      path);
    }
    buffer += got;
    count -= static_cast<size_t>(got);
    offset += got;
  }
}

int32_t PositionalFileReader::Read(void* buffer, int32_t count) {
  // A zero or negative count reads nothing and leaves the position as it was.
  if (count <= 0) return 0;
  for (;;) {
    const ssize_t got = FileCalls::Current().ReadAt(file_.descriptor(), buffer,
                                                    static_cast<size_t>(count), position_);
    if (got >= 0) {
      position_ += got;
      return static_cast<int32_t>(got);
    }
    if (errno != EINTR) throw FileError("Cannot read file", file_.path(), errno);
  }
}

// Always throws, with EBADF standing for a write on a read-only stream.
int32_t PositionalFileReader::Write(const void*, int32_t) {
  throw FileError("Cannot write file", file_.path(), EBADF);
}

int64_t PositionalFileReader::Seek(int64_t offset, Origin origin) {
  // kEnd takes file_.Size() as its base. On a 100-byte file, Seek(-4, kEnd) sets position 96.
  const int64_t base = origin == Origin::kBeginning ? 0
                       : origin == Origin::kCurrent ? position_
                                                    : file_.Size();
  position_ = base + offset;
  return position_;
}

}  // namespace tarnvel
