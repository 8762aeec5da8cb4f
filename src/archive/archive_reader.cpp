/*
 * Reads an archive file that begins with an 8-byte prefix of two little-endian 32-bit lengths,
 * followed by the catalogue text. The constructor checks the prefix and keeps the text together
 * with its line count, generation and third line. IsProtected and PinOpens answer from that kept
 * third line. Entries parses a copy of the text against data_offset() and the file size. Faults
 * surface as ArchiveError: kCannotOpen when the file cannot be opened, and kDamaged for everything
 * found wrong inside it.
 */
#include "archive/archive_reader.h"

#include "platform/file_error.h"
#include "platform/file_stream.h"

namespace tarnvel {

namespace {
// The first byte is the lowest: the bytes 10 00 00 00 give 16, and 00 01 00 00 give 256.
uint32_t LittleEndian32(const unsigned char* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
}  // namespace

void ArchiveReader::Damaged(const std::string& reason) const {
  throw ArchiveError(ArchiveError::Kind::kDamaged,
                     "The archive " + path_ + " is damaged: " + reason + ".", path_, reason);
}

ArchiveReader::ArchiveReader(const std::string& path) : path_(path) {
  std::optional<FileStream> file;
  try {
    file.emplace(path, FileStream::Mode::kOpenRead);
    file_size_ = file->Size();
  } catch (const FileError& error) {
    throw ArchiveError(ArchiveError::Kind::kCannotOpen, error.what(), path, error.reason());
  }
  // Checked before the prefix is read, so a short file gets a damage message rather than a read
  // error.
  if (file_size_ < 8) Damaged("it is shorter than its 8-byte prefix");
  unsigned char prefix[8];
  file->ReadBuffer(prefix, 8);
  catalogue_length_ = LittleEndian32(prefix);
  data_length_ = LittleEndian32(prefix + 4);
  // Checked before a string of catalogue_length_ bytes is allocated and read, so the length taken
  // from the prefix never asks for more than the file holds.
  if (data_offset() > file_size_) Damaged("the catalogue length runs past the end of the file");
  std::string text(catalogue_length_, '\0');
  if (catalogue_length_ > 0) {
    try {
      file->ReadBuffer(text.data(), static_cast<int32_t>(catalogue_length_));
    } catch (const std::exception&) {
      Damaged("the catalogue cannot be read");
    }
  }
  line_count_ = CountCatalogueLines(text);
  generation_ = CatalogueGeneration(text);
  third_line_ = CatalogueLineAt(text, 2);
  text_ = std::move(text);
}

bool ArchiveReader::IsProtected() const {
  // A generation-3 catalogue with fewer than three lines counts as protected, and PinOpens then
  // refuses every PIN for it.
  return generation_ == Generation::k3 && (line_count_ < 3 || IsProtectedCompanyLine(third_line_));
}

bool ArchiveReader::PinOpens(int32_t pin) const {
  return line_count_ >= 3 && tarnvel::PinOpens(third_line_, pin);
}

bool ArchiveReader::EndsInsideRecord() const {
  return tarnvel::EndsInsideRecord(line_count_, generation_);
}

void ArchiveReader::ReadRecords(std::string& text, std::optional<int32_t> pin,
                                const std::function<void(const LocatedRecord&)>& each) const {
  const CatalogueParse parse = ParseCatalogueRecords(text, data_offset(), file_size_, pin, each);
  if (parse.fault) Damaged(FaultReason(*parse.fault));
}

std::vector<ArchiveEntry> ArchiveReader::Entries(std::optional<int32_t> pin) const {
  // ReadRecords takes the text by non-const reference, so it works on a copy; text_ stays as read
  // and this method can stay const.
  std::string text = text_;
  std::vector<ArchiveEntry> entries;
  ReadRecords(text, pin, [&entries](const LocatedRecord& located) {
    const CatalogueRecord& record = located.record;
    entries.push_back({std::string(record.path), record.attributes, record.modified, record.size,
                       record.compressed_size, located.stream_offset, located.stream_cut});
  });
  return entries;
}

}  // namespace tarnvel
