#pragma once
// Streams over libbz2. TBZCompressionStream compresses what is written to it into a
// destination stream; TBZDecompressionStream delivers the bytes of one bzip2 stream read from
// a source. Neither owns the stream it wraps. Both stage data through a 65,536-byte buffer and
// call OnProgress after every library call.
//
// A compressed stream is complete only after Finish() (or destruction, which finishes quietly
// and so cannot report a failure: call Finish() where the result matters).
// A decompression source must hold exactly one bzip2 stream and end with it: trailing bytes
// raise "error -1" and a source that ends before the stream does raises "error -7".

#include <bzlib.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "archive/bz_errors.h"
#include "platform/stream.h"

namespace tarnvel {

// The nine block sizes of the library: 100,000 to 900,000 bytes.
enum class BZBlockSize { k1 = 1, k2, k3, k4, k5, k6, k7, k8, k9 };

class TCustomBZip2Stream : public Stream {
 public:
  static constexpr int32_t kBufferSize = 65536;

  explicit TCustomBZip2Stream(Stream& inner);
  ~TCustomBZip2Stream() override = default;
  TCustomBZip2Stream(const TCustomBZip2Stream&) = delete;
  TCustomBZip2Stream& operator=(const TCustomBZip2Stream&) = delete;

  std::function<void()> OnProgress;

 protected:
  void Progress() {
    if (OnProgress) OnProgress();
  }

  Stream& inner_stream_;
  int64_t inner_position_;
  bz_stream lib_record_{};
  std::vector<char> buffer_;
};

class TBZCompressionStream : public TCustomBZip2Stream {
 public:
  TBZCompressionStream(BZBlockSize block_size, Stream& destination);
  ~TBZCompressionStream() override;

  int32_t Read(void* buffer, int32_t count) override;  // always "Invalid stream operation"
  int32_t Write(const void* buffer, int32_t count) override;
  // Only Seek(0, kCurrent) is allowed: it answers the number of bytes taken in so far.
  int64_t Seek(int64_t offset, Origin origin) override;
  int64_t Size() override { return Seek(0, Origin::kCurrent); }

  // Ends the bzip2 stream and writes its tail to the destination.
  void Finish();

 private:
  void WriteStagedBytes();
  bool finished_ = false;
};

class TBZDecompressionStream : public TCustomBZip2Stream {
 public:
  explicit TBZDecompressionStream(Stream& source);
  ~TBZDecompressionStream() override;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;  // "Invalid stream operation"
  // Seek(0, kBeginning) restarts at the start of the source; forward seeks read and discard;
  // anything backwards or from the end is an "Invalid stream operation".
  int64_t Seek(int64_t offset, Origin origin) override;
  int64_t Size() override { throw EBZDecompressionError(kInvalidStreamOperation); }

  int64_t TotalDelivered() const;

 private:
  void Restart();
  bool stream_ended_ = false;
};

}  // namespace tarnvel
