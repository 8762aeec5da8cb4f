/*
 * Default Stream behaviour built on the three virtual calls. Size seeks to the end and back. The
 * exact reads and writes loop over partial transfers. CopyFrom moves data in 64 KiB pieces.
 * MemoryStream keeps its bytes in a string that grows when written past its end.
 */
#include "platform/stream.h"

#include <algorithm>
#include <cstring>

#include "core/error.h"

namespace tarnvel {

int64_t Stream::Size() {
  // The position is restored. At position 10 of a 100-byte stream, the result is 100 and the
  // position stays 10.
  const int64_t here = Seek(0, Origin::kCurrent);
  const int64_t end = Seek(0, Origin::kEnd);
  Seek(here, Origin::kBeginning);
  return end;
}

void Stream::ReadBuffer(void* buffer, int32_t count) {
  auto* out = static_cast<char*>(buffer);
  while (count > 0) {
    const int32_t got = Read(out, count);
    // Zero counts as failure, so an early end of stream throws instead of looping forever.
    if (got <= 0) throw Error(ErrorKind::kIo, "Stream read error");
    out += got;
    count -= got;
  }
}

void Stream::WriteBuffer(const void* buffer, int32_t count) {
  const auto* in = static_cast<const char*>(buffer);
  while (count > 0) {
    const int32_t put = Write(in, count);
    if (put <= 0) throw Error(ErrorKind::kIo, "Stream write error");
    in += put;
    count -= put;
  }
}

int64_t Stream::CopyFrom(Stream& source, int64_t count) {
  // Count 0 rewinds the source and copies its whole Size; an empty source then copies nothing.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  constexpr int32_t kPiece = 65536;
  // A small copy allocates only about what it needs instead of a full piece.
  std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(count, kPiece)) + 1);
  int64_t copied = 0;
  while (copied < count) {
    // 150000 bytes go as 65536, 65536 and 18928.
    const int32_t want = static_cast<int32_t>(std::min<int64_t>(count - copied, kPiece));
    source.ReadBuffer(buffer.data(), want);
    WriteBuffer(buffer.data(), want);
    copied += want;
  }
  return copied;
}

int32_t MemoryStream::Read(void* buffer, int32_t count) {
  // A position past the end leaves nothing available, and a negative count reads nothing.
  const int64_t available = std::max<int64_t>(0, Size() - position_);
  const int32_t n = static_cast<int32_t>(std::min<int64_t>(available, std::max(count, 0)));
  if (n > 0) std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int32_t MemoryStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  const size_t end = static_cast<size_t>(position_) + static_cast<size_t>(count);
  // Writing past the end grows the string, and any gap between the old end and the position is
  // filled with zero bytes.
  if (end > bytes_.size()) bytes_.resize(end);
  std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(count));
  position_ += count;
  return count;
}

int64_t MemoryStream::Seek(int64_t offset, Origin origin) {
  int64_t base = 0;
  if (origin == Origin::kCurrent) base = position_;
  if (origin == Origin::kEnd) base = Size();
  // Positions before 0 are refused; positions past the end are allowed.
  if (base + offset < 0) throw Error(ErrorKind::kRefused, "Stream seek error");
  position_ = base + offset;
  return position_;
}

}  // namespace tarnvel
