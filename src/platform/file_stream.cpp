/*
 * Implements FileStream on one descriptor reached through the current FileCalls, keeping position_
 * in step with every read, write, seek and truncate so some seeks need no call. Read returns one
 * call's worth while Write loops until every byte is out; both retry EINTR and throw FileError on
 * any other failure.
 */
#include "platform/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_calls.h"
#include "platform/file_error.h"

namespace tarnvel {

FileStream::FileStream(const std::string& path, Mode mode, int permissions) : path_(path) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::kOpenRead: flags |= O_RDONLY; break;
    case Mode::kOpenReadWrite: flags |= O_RDWR; break;
    case Mode::kCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case Mode::kCreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
  }
  // Never block on a FIFO that has no writer: open non-blocking, then insist on a regular file.
  FileCalls& calls = FileCalls::Current();
  fd_ = calls.Open(path, flags | O_NONBLOCK, static_cast<mode_t>(permissions));
  if (fd_ < 0) {
    const bool creating = mode == Mode::kCreate || mode == Mode::kCreateNew;
    throw FileError(creating ? "Cannot create file" : "Cannot open file", path, errno);
  }
  struct stat st {};
  // A failed fstat leaves st zeroed and is reported as EINVAL; a folder gives EISDIR, any other
  // non-regular file EINVAL.
  if (calls.DescriptorStat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    calls.Close(fd_);
    fd_ = -1;
    throw FileError("Cannot open file", path, error);
  }
  // O_NONBLOCK stays set: it has no effect on a regular file.
}

FileStream::~FileStream() { Close(); }

void FileStream::Close() {
  // Close sets fd_ to -1, so a second call, or the destructor after it, does nothing.
  if (fd_ >= 0) FileCalls::Current().Close(fd_);
  fd_ = -1;
}

int32_t FileStream::Read(void* buffer, int32_t count) {
  // A count of zero or less returns 0 without a call.
  if (count <= 0) return 0;
  for (;;) {
    const ssize_t got = FileCalls::Current().Read(fd_, buffer, static_cast<size_t>(count));
    // A short read, or 0 at the end of the file, is returned as is.
    if (got >= 0) {
      position_ += got;
      return static_cast<int32_t>(got);
    }
    if (errno != EINTR) throw FileError("Cannot read file", path_, errno);
  }
}

int32_t FileStream::Write(const void* buffer, int32_t count) {
  const auto* in = static_cast<const char*>(buffer);
  int32_t written = 0;
  while (written < count) {
    const ssize_t put =
        FileCalls::Current().Write(fd_, in + written, static_cast<size_t>(count - written));
    if (put < 0) {
      if (errno == EINTR) continue;
      throw FileError("Cannot write file", path_, errno);
    }
    // A partial write sends only the rest next time: 10 bytes taken as 6 then 4.
    written += static_cast<int32_t>(put);
    position_ += put;
  }
  return written;
}

int64_t FileStream::Seek(int64_t offset, Origin origin) {
  // Asking the current position, or seeking to where the stream already is, is answered from
  // position_.
  if (origin == Origin::kCurrent && offset == 0) return position_;
  if (origin == Origin::kBeginning && offset == position_) return position_;
  const int whence = origin == Origin::kBeginning ? SEEK_SET
                     : origin == Origin::kCurrent ? SEEK_CUR
                                                  : SEEK_END;
  const off_t result = FileCalls::Current().Seek(fd_, offset, whence);
  if (result < 0) throw FileError("Cannot seek in file", path_, errno);
  position_ = result;
  return position_;
}

int64_t FileStream::Size() {
  struct stat st {};
  if (FileCalls::Current().DescriptorStat(fd_, &st) != 0) {
    throw FileError("Cannot read the size of file", path_, errno);
  }
  return st.st_size;
}

void FileStream::Truncate(int64_t length) {
  if (FileCalls::Current().Truncate(fd_, length) != 0) {
    throw FileError("Cannot truncate file", path_, errno);
  }
  // The cached position may lie past the new end; e.g. at 100 truncated to 60, the stream seeks
  // back to 60.
  if (position_ > length) Seek(length, Origin::kBeginning);
}

void FileStream::Sync() {
  if (FileCalls::Current().Sync(fd_) != 0) throw FileError("Cannot flush file", path_, errno);
}

}  // namespace tarnvel
