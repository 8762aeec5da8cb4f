/*
 * Wraps libbz2's bz_stream in Stream objects. TBZCompressionStream takes writes, codes them into
 * buffer_ and writes it to the inner stream when full. TBZDecompressionStream refills buffer_ from
 * the inner stream and decodes into the caller's buffer. Both keep inner_position_, the inner
 * stream's position after their own last read or write, and seek back to it first, so the inner
 * stream may be moved in between. A compressor is finished once, by Finish() or the destructor; a
 * decompressor seeks forward only by decoding, or back to 0 by restarting.
 */
#include "archive/bz_streams.h"

#include <algorithm>

namespace tarnvel {

namespace {
int64_t Total(unsigned int low, unsigned int high) {
  // libbz2 gives 64-bit totals as two 32-bit halves; for example, high 1 and low 5 give
  // 4294967301.
  return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}
}  // namespace

TCustomBZip2Stream::TCustomBZip2Stream(Stream& inner)
    : inner_stream_(inner), inner_position_(inner.Position()), buffer_(kBufferSize) {}

// ---- compression ----

TBZCompressionStream::TBZCompressionStream(BZBlockSize block_size, Stream& destination)
    : TCustomBZip2Stream(destination) {
  lib_record_.next_out = buffer_.data();
  lib_record_.avail_out = kBufferSize;
  const int result = BZ2_bzCompressInit(&lib_record_, static_cast<int>(block_size), 0, 0);
  if (result < 0) throw EBZCompressionError(result);
}

TBZCompressionStream::~TBZCompressionStream() {
  if (!finished_) {
    try {
      Finish();
    } catch (...) {
      // A destructor cannot report; callers that care call Finish() themselves.
    }
  }
  BZ2_bzCompressEnd(&lib_record_);
}

int32_t TBZCompressionStream::Read(void*, int32_t) {
  throw EBZCompressionError(kInvalidStreamOperation);
}

void TBZCompressionStream::WriteStagedBytes() {
  // The bytes the library has put into buffer_ since the last write to the inner stream.
  const int32_t staged = kBufferSize - static_cast<int32_t>(lib_record_.avail_out);
  if (staged > 0) inner_stream_.WriteBuffer(buffer_.data(), staged);
  lib_record_.next_out = buffer_.data();
  lib_record_.avail_out = kBufferSize;
  inner_position_ = inner_stream_.Position();
}

int32_t TBZCompressionStream::Write(const void* buffer, int32_t count) {
  if (finished_) throw EBZCompressionError(kInvalidStreamOperation);
  lib_record_.next_in = static_cast<char*>(const_cast<void*>(buffer));
  // A negative count is taken as zero bytes.
  lib_record_.avail_in = static_cast<unsigned int>(std::max(count, 0));
  if (inner_stream_.Position() != inner_position_) inner_stream_.SetPosition(inner_position_);
  while (lib_record_.avail_in > 0) {
    const int result = BZ2_bzCompress(&lib_record_, BZ_RUN);
    if (result < 0) throw EBZCompressionError(result);
    // A full buffer_ is written out so the library has room to keep taking input.
    if (lib_record_.avail_out == 0) WriteStagedBytes();
    Progress();
  }
  return count;
}

int64_t TBZCompressionStream::Seek(int64_t offset, Origin origin) {
  if (offset == 0 && origin == Origin::kCurrent) {
    // A position query is answered with the input bytes taken so far; any other seek throws.
    return Total(lib_record_.total_in_lo32, lib_record_.total_in_hi32);
  }
  throw EBZCompressionError(kInvalidStreamOperation);
}

void TBZCompressionStream::Finish() {
  if (finished_) return;
  // Set before the calls, so a second call, or the destructor after a failure, does not try again.
  finished_ = true;
  lib_record_.next_in = nullptr;
  lib_record_.avail_in = 0;
  if (inner_stream_.Position() != inner_position_) inner_stream_.SetPosition(inner_position_);
  for (;;) {
    const int result = BZ2_bzCompress(&lib_record_, BZ_FINISH);
    if (result < 0) throw EBZCompressionError(result);
    if (result == BZ_STREAM_END) break;
    if (lib_record_.avail_out == 0) WriteStagedBytes();
  }
  // Writes what is left in buffer_, which holds less than a full buffer.
  WriteStagedBytes();
}

// ---- decompression ----

TBZDecompressionStream::TBZDecompressionStream(Stream& source) : TCustomBZip2Stream(source) {
  lib_record_.next_in = buffer_.data();
  // Empty input makes the first Read fill buffer_ from the inner stream.
  lib_record_.avail_in = 0;
  const int result = BZ2_bzDecompressInit(&lib_record_, 0, 0);
  if (result < 0) throw EBZDecompressionError(result);
}

TBZDecompressionStream::~TBZDecompressionStream() { BZ2_bzDecompressEnd(&lib_record_); }

int64_t TBZDecompressionStream::TotalDelivered() const {
  return Total(lib_record_.total_out_lo32, lib_record_.total_out_hi32);
}

int32_t TBZDecompressionStream::Read(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  lib_record_.next_out = static_cast<char*>(buffer);
  lib_record_.avail_out = static_cast<unsigned int>(count);
  if (inner_stream_.Position() != inner_position_) inner_stream_.SetPosition(inner_position_);
  while (lib_record_.avail_out > 0) {
    if (lib_record_.avail_in == 0) {
      const int32_t got = inner_stream_.Read(buffer_.data(), kBufferSize);
      if (got == 0) {
        // A source that stops inside its stream is damaged: never pass it off as complete.
        if (!stream_ended_) throw EBZDecompressionError(BZ_UNEXPECTED_EOF);
        // The stream is complete, so the bytes decoded so far are returned, fewer than count.
        return count - static_cast<int32_t>(lib_record_.avail_out);
      }
      lib_record_.next_in = buffer_.data();
      lib_record_.avail_in = static_cast<unsigned int>(got);
      inner_position_ = inner_stream_.Position();
    }
    const int result = BZ2_bzDecompress(&lib_record_);
    if (result < 0) throw EBZDecompressionError(result);
    // After the end, a source that runs dry gives a short count; bytes after the end go to the
    // library, whose sequence error bz_reason.h words as data following the stream.
    if (result == BZ_STREAM_END) stream_ended_ = true;
    Progress();
  }
  return count;
}

int32_t TBZDecompressionStream::Write(const void*, int32_t) {
  throw EBZDecompressionError(kInvalidStreamOperation);
}

void TBZDecompressionStream::Restart() {
  int result = BZ2_bzDecompressEnd(&lib_record_);
  if (result < 0) throw EBZDecompressionError(result);
  // The record is zeroed before it is set up again, as for a new stream.
  lib_record_ = bz_stream{};
  result = BZ2_bzDecompressInit(&lib_record_, 0, 0);
  if (result < 0) throw EBZDecompressionError(result);
  lib_record_.next_in = buffer_.data();
  lib_record_.avail_in = 0;
  stream_ended_ = false;
  // Decoding starts again from the inner stream's offset 0.
  inner_stream_.SetPosition(0);
  inner_position_ = 0;
}

int64_t TBZDecompressionStream::Seek(int64_t offset, Origin origin) {
  if (offset == 0 && origin == Origin::kBeginning) {
    Restart();
    return 0;
  }
  const int64_t delivered = TotalDelivered();
  // Only forward seeks are served; for example, with 1000 bytes delivered, a seek from the
  // beginning to 4000 decodes and drops 3000 bytes.
  const bool forward = (origin == Origin::kCurrent && offset >= 0) ||
                       (origin == Origin::kBeginning && offset >= delivered);
  if (!forward) throw EBZDecompressionError(kInvalidStreamOperation);
  int64_t remaining = origin == Origin::kBeginning ? offset - delivered : offset;
  char discard[4096];
  while (remaining > 0) {
    const int32_t piece = static_cast<int32_t>(std::min<int64_t>(remaining, sizeof discard));
    const int32_t got = Read(discard, piece);
    // An early end stops the loop, and the position actually reached is returned.
    if (got == 0) break;
    remaining -= got;
  }
  return TotalDelivered();
}

}  // namespace tarnvel
