/*
 * Reads the catalogue of the archive appended to the executable and turns its records into entries
 * with absolute stream offsets. Read takes an 8-byte prefix whose first four bytes give the
 * catalogue's length, reads the catalogue text after it, and keeps the text, line count, third
 * line, generation and data start. IsProtected, PinOpens and Entries only use those stored fields.
 * Entries hands the text to ParseCatalogueRecords, which calls back once per record. Every failure
 * comes back as an Error in the result.
 */
#include "selfex/embedded_archive.h"

#include <unistd.h>

#include "selfex/read_at.h"

namespace tarnvel::selfex {

namespace {

uint32_t LittleEndian32(const unsigned char* bytes) {
  // Byte order is fixed: bytes 10 00 00 00 give 16, whatever the host's order.
  return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
         (uint32_t{bytes[3]} << 24);
}

}  // namespace

Result<EmbeddedArchive> EmbeddedArchive::Read(int fd, int64_t archive_start, int64_t file_size) {
  unsigned char prefix[8];
  // The prefix must lie wholly inside the file.
  if (archive_start + 8 > file_size ||
      !ReadAt(fd, reinterpret_cast<char*>(prefix), sizeof prefix, archive_start)) {
    return Error(ErrorKind::kDamaged, "This program carries no archive.");
  }
  const int64_t catalogue_length = LittleEndian32(prefix);
  EmbeddedArchive archive;
  // The length is at most 2^32-1, so the sum cannot overflow. It is checked against the file's
  // size before the string is allocated, so no catalogue larger than the file is ever allocated.
  archive.data_start_ = archive_start + 8 + catalogue_length;
  archive.file_size_ = file_size;
  if (archive.data_start_ > file_size) {
    return Error(ErrorKind::kDamaged,
                 "The archive in this program is damaged: its catalogue runs past the end.");
  }
  std::string text(static_cast<size_t>(catalogue_length), '\0');
  if (!ReadAt(fd, text.data(), text.size(), archive_start + 8)) {
    return Error(ErrorKind::kIo, "The archive's catalogue cannot be read.");
  }
  archive.line_count_ = CountCatalogueLines(text);
  archive.generation_ = CatalogueGeneration(text);
  archive.third_line_ = CatalogueLineAt(text, 2);
  archive.text_ = std::move(text);
  // Generation 1 is refused only after the fields are filled; the archive value is dropped with
  // the error.
  if (archive.generation_ == Generation::k1) {
    return Error(ErrorKind::kRefused,
                 "Version 2 or higher archive (.all) file required to create self-extracting "
                 "executable.");
  }
  return archive;
}

bool EmbeddedArchive::IsProtected() const {
  // A generation-3 catalogue with fewer than three lines counts as protected; PinOpens then
  // refuses every PIN.
  return generation_ == Generation::k3 && (line_count_ < 3 || IsProtectedCompanyLine(third_line_));
}

bool EmbeddedArchive::PinOpens(int32_t pin) const {
  return line_count_ >= 3 && tarnvel::PinOpens(third_line_, pin);
}

Result<std::vector<EmbeddedEntry>> EmbeddedArchive::Entries(std::optional<int32_t> pin) const {
  const size_t header = static_cast<size_t>(HeaderLines(generation_));
  // A catalogue shorter than its header, or one whose last record is incomplete, is refused before
  // any record is parsed.
  if (line_count_ < header || EndsInsideRecord(line_count_, generation_)) {
    return Error(ErrorKind::kDamaged,
                 "The archive in this program is damaged: its catalogue ends inside a record.");
  }
  std::string text = text_;
  std::vector<EmbeddedEntry> entries;
  // The first line of the first record whose stream the file's end cuts off.
  std::optional<size_t> cut_record_line;
  // The catalogue line on which the current record starts. With a header of h lines the first
  // record starts at h+1, and each record moves it on by RecordStride lines.
  size_t record_line = header + 1;
  const CatalogueParse parse = ParseCatalogueRecords(
      text, data_start_, file_size_, pin, [&](const LocatedRecord& located) {
        // Once a cut record is seen, later records still advance the line count but are no longer
        // added.
        if (located.stream_cut && !cut_record_line) cut_record_line = record_line;
        record_line += static_cast<size_t>(RecordStride(generation_));
        if (cut_record_line) return;
        const CatalogueRecord& record = located.record;
        entries.push_back({std::string(record.path), record.attributes, record.modified,
                           record.size, record.compressed_size, located.stream_offset});
      });
  // The first record that is damaged or does not fit the file is the one told.
  const std::string damaged = "The archive in this program is damaged: ";
  // A parse fault wins only when it lies before the first cut record, so the earliest problem in
  // the catalogue is the one reported.
  if (parse.fault && (!cut_record_line || parse.fault->record_line < *cut_record_line)) {
    if (parse.fault->kind == CatalogueFault::Kind::kNotANumber) {
      return Error(
          ErrorKind::kDamaged,
          damaged + "catalogue line " + std::to_string(parse.fault->line) + " is not a number.");
    }
    // Every fault except a non-number is reported as a record that does not fit the file.
    cut_record_line = parse.fault->record_line;  // a negative size fits no file either
  }
  if (cut_record_line) {
    return Error(ErrorKind::kDamaged, damaged + "the record in line " +
                                          std::to_string(*cut_record_line) +
                                          " does not fit the file.");
  }
  return entries;
}

}  // namespace tarnvel::selfex
