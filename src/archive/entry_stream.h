#pragma once
// A read-only window onto part of another stream: one entry's compressed bytes inside an
// archive. Reads stop at the window's end, so a decompressor sees exactly the entry's stream
// and position 0 is the stream's first byte. Write is refused (an Error, core/error.h); reads
// raise what the archive's stream raises.

#include <cstdint>

#include "platform/stream.h"

namespace tarnvel {

class EntryStream : public Stream {
 public:
  EntryStream(Stream& archive, int64_t offset, int64_t length)
      : archive_(archive), offset_(offset), length_(length) {}

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, Origin origin) override;
  int64_t Size() override { return length_; }

 private:
  Stream& archive_;
  int64_t offset_;
  int64_t length_;
  int64_t position_ = 0;
};

}  // namespace tarnvel
