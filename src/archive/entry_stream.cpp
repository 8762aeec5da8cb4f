/*
 * Presents a slice of a shared archive stream as a stream of its own, with its own position.
 */
#include "archive/entry_stream.h"

#include <algorithm>

#include "core/error.h"

namespace tarnvel {

int32_t EntryStream::Read(void* buffer, int32_t count) {
  const int64_t left = length_ - position_;
  const int32_t want = static_cast<int32_t>(std::min<int64_t>(std::max(count, 0), left));
  if (want <= 0) return 0;
  // The archive is repositioned on every read, so other readers of the same archive stream cannot
  // shift this entry's position.
  archive_.SetPosition(offset_ + position_);
  const int32_t got = archive_.Read(buffer, want);
  position_ += got;
  return got;
}

int32_t EntryStream::Write(const void*, int32_t) {
  throw Error(ErrorKind::kRefused, "An archive entry is read only");
}

int64_t EntryStream::Seek(int64_t offset, Origin origin) {
  const int64_t base = origin == Origin::kBeginning ? 0
                       : origin == Origin::kCurrent ? position_
                                                    : length_;
  // Seeks outside the window are clamped: Seek(-5, kBeginning) gives 0 and Seek(10, kEnd) gives
  // the length.
  position_ = std::clamp<int64_t>(base + offset, 0, length_);
  return position_;
}

}  // namespace tarnvel
