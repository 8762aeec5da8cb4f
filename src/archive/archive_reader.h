#pragma once
// Reads a ".all" archive: the 8-byte prefix (catalogue length L, data length D), the
// catalogue text and, through the record codec (catalogue_record.h), the location of every
// entry's stream. Every number read from the file is checked against the file's real size
// before it is used, so a damaged archive raises ArchiveError with a clear message instead of
// a crash or a huge allocation. Only the two lengths of the prefix are taken on trust: a
// catalogue ending inside a record and streams cut off by the end of the file are told, not
// refused, so what is whole can still be read.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "archive/catalogue.h"
#include "archive/catalogue_record.h"
#include "core/error.h"

namespace tarnvel {

// An Error (core/error.h) about one archive. The reader's two names for its kinds: an archive
// that cannot be opened is an I/O error (the path and the system's reason), the other kind
// is damaged.
class ArchiveError : public Error {
 public:
  struct Kind {
    static constexpr ErrorKind kCannotOpen = ErrorKind::kIo;
    static constexpr ErrorKind kDamaged = ErrorKind::kDamaged;
  };
  ArchiveError(ErrorKind kind, const std::string& message, std::string path = {},
               std::string reason = {})
      : Error(kind, message, std::move(path), std::move(reason)) {}
};

// One archived file as the catalogue records it. Numbers a generation does not carry are -1.
struct ArchiveEntry {
  std::string path;  // deciphered when the archive is protected
  int32_t attributes = -1;
  int32_t modified = -1;  // packed MS-DOS local date-time
  int64_t size = 0;
  int64_t compressed_size = -1;
  // Where the entry's own stream lies in the archive file (generations 2 and 3); in
  // generation 1 every entry shares the one stream of the whole data section.
  int64_t stream_offset = 0;
  // Generations 2 and 3: the file ends before the entry's stream does.
  bool stream_cut = false;
};

class ArchiveReader {
 public:
  // Reads prefix and catalogue. Throws ArchiveError (kCannotOpen, kDamaged).
  explicit ArchiveReader(const std::string& path);

  const std::string& path() const { return path_; }
  Generation generation() const { return generation_; }
  // The catalogue text as stored, and its lines (split on each call).
  const std::string& text() const { return text_; }
  std::vector<std::string> lines() const { return SplitCatalogueLines(text_); }
  size_t line_count() const { return line_count_; }
  uint32_t catalogue_length() const { return catalogue_length_; }
  uint32_t data_length() const { return data_length_; }
  int64_t data_offset() const { return 8 + static_cast<int64_t>(catalogue_length_); }
  int64_t file_size() const { return file_size_; }

  // Generation 3 with a third line other than the company line.
  bool IsProtected() const;
  bool PinOpens(int32_t pin) const;

  // The catalogue's last record is incomplete; Entries() leaves it out.
  bool EndsInsideRecord() const;

  // The complete records with their stream locations. pin deciphers the paths of a protected
  // archive. Throws ArchiveError kDamaged for an incomplete header, a field that is no number
  // or a negative size.
  std::vector<ArchiveEntry> Entries(std::optional<int32_t> pin = std::nullopt) const;

  // Hands every complete record of text (this reader's catalogue text, or the text taken from
  // it) to each, the paths deciphered in place with pin. Throws ArchiveError kDamaged as
  // Entries() does.
  void ReadRecords(std::string& text, std::optional<int32_t> pin,
                   const std::function<void(const LocatedRecord&)>& each) const;
  // Moves the catalogue text out, so a large catalogue is not held twice; text() is empty
  // afterwards.
  std::string TakeText() { return std::move(text_); }

 private:
  [[noreturn]] void Damaged(const std::string& reason) const;

  std::string path_;
  Generation generation_ = Generation::k1;
  std::string text_;
  size_t line_count_ = 0;
  std::string third_line_;  // the company line or a protected archive's PIN token
  uint32_t catalogue_length_ = 0;
  uint32_t data_length_ = 0;
  int64_t file_size_ = 0;
};

}  // namespace tarnvel
