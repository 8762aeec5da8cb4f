#pragma once
// The archive carried inside a self-extracting executable: its catalogue and the place of
// every entry's bzip2 stream, read from the bytes after the extractor's ELF image. Only
// generations 2 and 3 can be extracted (generation 1 keeps all files in one stream and is
// refused when the executable is made). A damaged catalogue gives an Error (core/error.h,
// header-only) in the result, never a throw, a crash or an allocation larger than the file:
// damaged for a missing or damaged archive, I/O for a catalogue that cannot be read, refused
// for generation 1.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/catalogue.h"
#include "archive/catalogue_record.h"
#include "core/error.h"

namespace tarnvel::selfex {

struct EmbeddedEntry {
  std::string path;        // as stored, deciphered when the archive is protected
  int32_t attributes = -1;  // generation 3 only
  int32_t modified = -1;    // packed MS-DOS local date-time, generation 3 only
  int64_t size = 0;
  int64_t compressed_size = 0;
  int64_t offset = 0;  // of the entry's stream in the executable file
};

class EmbeddedArchive {
 public:
  // Reads the catalogue of the archive that starts at archive_start in the file open at fd.
  // The error tells why there is none or why it cannot be used.
  static Result<EmbeddedArchive> Read(int fd, int64_t archive_start, int64_t file_size);

  Generation generation() const { return generation_; }
  bool IsProtected() const;
  bool PinOpens(int32_t pin) const;

  // The entries; pin deciphers the paths of a protected archive. A damaged error when a
  // record is damaged or a stream lies outside the file.
  Result<std::vector<EmbeddedEntry>> Entries(std::optional<int32_t> pin) const;

 private:
  std::string text_;
  size_t line_count_ = 0;
  std::string third_line_;
  Generation generation_ = Generation::k1;
  int64_t data_start_ = 0;
  int64_t file_size_ = 0;
};

}  // namespace tarnvel::selfex
