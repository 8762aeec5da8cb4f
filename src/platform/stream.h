#pragma once
// A byte stream with a position, the common ground of files, memory and the bzip2 wrappers.
// Read and Write move up to count bytes and return how many moved; ReadBuffer and WriteBuffer
// move exactly count bytes or throw an I/O Error (core/error.h): "Stream read error",
// "Stream write error". A seek before the start is refused ("Stream seek error").

#include <cstdint>
#include <string>
#include <vector>

namespace tarnvel {

class Stream {
 public:
  enum class Origin { kBeginning = 0, kCurrent = 1, kEnd = 2 };

  virtual ~Stream() = default;

  virtual int32_t Read(void* buffer, int32_t count) = 0;
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  virtual int64_t Seek(int64_t offset, Origin origin) = 0;
  virtual int64_t Size();

  int64_t Position() { return Seek(0, Origin::kCurrent); }
  void SetPosition(int64_t position) { Seek(position, Origin::kBeginning); }

  void ReadBuffer(void* buffer, int32_t count);
  void WriteBuffer(const void* buffer, int32_t count);

  // Copies count bytes from source's position; count 0 copies the whole source from its start.
  // Returns the number of bytes copied.
  int64_t CopyFrom(Stream& source, int64_t count);
};

// A stream over a growable byte buffer, for tests and small texts.
class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, Origin origin) override;
  int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  int64_t position_ = 0;
};

}  // namespace tarnvel
