#include "platform/positional_file_reader.h"

#include <cerrno>

#include "platform/file_calls.h"
#include "platform/file_error.h"

namespace tarnvel {

int32_t PositionalFileReader::Read(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  for (;;) {
    const ssize_t got = FileCalls::Current().ReadAt(file_.descriptor(), buffer, static_cast<size_t>(count), position_);
    if (got >= 0) {
      position_ += got;
      return static_cast<int32_t>(got);
    }
    if (errno != EINTR) throw FileError("Cannot read file", file_.path(), errno);
  }
}

int32_t PositionalFileReader::Write(const void*, int32_t) {
  throw FileError("Cannot write file", file_.path(), EBADF);
}

int64_t PositionalFileReader::Seek(int64_t offset, Origin origin) {
  const int64_t base = origin == Origin::kBeginning ? 0
                       : origin == Origin::kCurrent ? position_
                                                    : file_.Size();
  position_ = base + offset;
  return position_;
}

}  // namespace tarnvel
