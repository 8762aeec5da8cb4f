#include "archive/archive_reader.h"

#include "platform/file_error.h"
#include "platform/file_stream.h"

namespace tarnvel {

namespace {
uint32_t LittleEndian32(const unsigned char* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
}  // namespace

void ArchiveReader::Damaged(const std::string& reason) const {
  throw ArchiveError(ArchiveError::Kind::kDamaged,
                     "The archive " + path_ + " is damaged: " + reason + ".");
}

ArchiveReader::ArchiveReader(const std::string& path) : path_(path) {
  std::optional<FileStream> file;
  try {
    file.emplace(path, FileStream::Mode::kOpenRead);
    file_size_ = file->Size();
  } catch (const FileError& error) {
    throw ArchiveError(ArchiveError::Kind::kCannotOpen, error.what());
  }
  if (file_size_ < 8) Damaged("it is shorter than its 8-byte prefix");
  unsigned char prefix[8];
  file->ReadBuffer(prefix, 8);
  catalogue_length_ = LittleEndian32(prefix);
  data_length_ = LittleEndian32(prefix + 4);
  if (data_offset() > file_size_) Damaged("the catalogue length runs past the end of the file");
  std::string text(catalogue_length_, '\0');
  if (catalogue_length_ > 0) {
    try {
      file->ReadBuffer(text.data(), static_cast<int32_t>(catalogue_length_));
    } catch (const std::exception&) {
      Damaged("the catalogue cannot be read");
    }
  }
  lines_ = SplitCatalogueLines(text);
  generation_ = DetectGeneration(lines_);
}

bool ArchiveReader::IsProtected() const {
  return generation_ == Generation::k3 &&
         (lines_.size() < 3 || IsProtectedCompanyLine(lines_[2]));
}

bool ArchiveReader::PinOpens(int32_t pin) const {
  return lines_.size() >= 3 && tarnvel::PinOpens(lines_[2], pin);
}

bool ArchiveReader::EndsInsideRecord() const {
  const size_t header = static_cast<size_t>(HeaderLines(generation_));
  return lines_.size() > header &&
         (lines_.size() - header) % static_cast<size_t>(RecordStride(generation_)) != 0;
}

std::vector<ArchiveEntry> ArchiveReader::Entries(std::optional<int32_t> pin) const {
  const size_t header = static_cast<size_t>(HeaderLines(generation_));
  const size_t stride = static_cast<size_t>(RecordStride(generation_));
  if (lines_.size() < header) Damaged("its catalogue header is incomplete");
  // An incomplete last record (a catalogue cut short) is left out; the caller tells the user.
  const size_t records_end = lines_.size() - (lines_.size() - header) % stride;

  auto number = [this](const std::string& text, size_t line_index) -> int32_t {
    const auto value = ParseCatalogueNumber(text);
    if (!value) Damaged("catalogue line " + std::to_string(line_index + 1) + " is not a number");
    return *value;
  };

  const int64_t data_end = file_size_;
  std::vector<ArchiveEntry> entries;
  entries.reserve((records_end - header) / stride);
  int64_t offset = data_offset();
  for (size_t first = header; first < records_end; first += stride) {
    ArchiveEntry entry;
    entry.record_lines.assign(lines_.begin() + static_cast<std::ptrdiff_t>(first),
                              lines_.begin() + static_cast<std::ptrdiff_t>(first + stride));
    entry.path = pin ? XorText(lines_[first], *pin) : lines_[first];
    switch (generation_) {
      case Generation::k3:
        entry.attributes = number(lines_[first + 1], first + 1);
        entry.modified = number(lines_[first + 2], first + 2);
        entry.size = number(lines_[first + 3], first + 3);
        entry.compressed_size = number(lines_[first + 4], first + 4);
        break;
      case Generation::k2:
        entry.size = number(lines_[first + 1], first + 1);
        entry.compressed_size = number(lines_[first + 2], first + 2);
        break;
      case Generation::k1:
        entry.size = number(lines_[first + 1], first + 1);
        break;
    }
    if (entry.size < 0) Damaged("a size in line " + std::to_string(first + 2) + " is negative");
    if (generation_ == Generation::k1) {
      entry.stream_offset = data_offset();
    } else {
      if (entry.compressed_size < 0) Damaged("a compressed size is negative");
      entry.stream_offset = offset;
      offset += entry.compressed_size;
      // A file cut short (an interrupted copy) still holds the entries before the cut.
      entry.stream_cut = offset > data_end;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace tarnvel
