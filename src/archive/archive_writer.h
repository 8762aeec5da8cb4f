#pragma once
// Writes a ".all" archive: the prefix, the catalogue text, then the data section, which the
// caller appends stream by stream through data(). Finish() puts the data length into the
// prefix. A data section that would not fit the prefix's 32-bit field is refused, so every
// archive written can be read back. A new file is for its owner only (mode 0600).
// Errors: FileError (I/O) from the file; a refused Error (core/error.h) with the path for a
// catalogue or data section too large for the prefix.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_stream.h"

namespace tarnvel {

inline constexpr int64_t kMaxDataLength = 0xFFFFFFFFLL;

class ArchiveWriter {
 public:
  // Creates path (replacing a file of that name) and writes prefix and catalogue.
  ArchiveWriter(const std::string& path, const std::string& catalogue_text);

  FileStream& data() { return file_; }
  // Appends count bytes of source, from its current position, to the data section.
  void AppendData(Stream& source, int64_t count);
  void Finish();

 private:
  FileStream file_;
  int64_t data_start_;
};

// Writes L and D as two little-endian 32-bit values.
std::string ArchivePrefix(uint32_t catalogue_length, uint32_t data_length);

}  // namespace tarnvel
