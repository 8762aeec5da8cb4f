#include "selfex/embedded_archive.h"

#include <unistd.h>

#include "selfex/read_at.h"

namespace tarnvel::selfex {

namespace {

uint32_t LittleEndian32(const unsigned char* bytes) {
  return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
         (uint32_t{bytes[3]} << 24);
}

}  // namespace

std::optional<EmbeddedArchive> EmbeddedArchive::Read(int fd, int64_t archive_start,
                                                     int64_t file_size, std::string* error) {
  unsigned char prefix[8];
  if (archive_start + 8 > file_size ||
      !ReadAt(fd, reinterpret_cast<char*>(prefix), sizeof prefix, archive_start)) {
    *error = "This program carries no archive.";
    return std::nullopt;
  }
  const int64_t catalogue_length = LittleEndian32(prefix);
  EmbeddedArchive archive;
  archive.data_start_ = archive_start + 8 + catalogue_length;
  archive.file_size_ = file_size;
  if (archive.data_start_ > file_size) {
    *error = "The archive in this program is damaged: its catalogue runs past the end.";
    return std::nullopt;
  }
  std::string text(static_cast<size_t>(catalogue_length), '\0');
  if (!ReadAt(fd, text.data(), text.size(), archive_start + 8)) {
    *error = "The archive's catalogue cannot be read.";
    return std::nullopt;
  }
  archive.lines_ = SplitCatalogueLines(text);
  archive.generation_ = DetectGeneration(archive.lines_);
  if (archive.generation_ == Generation::k1) {
    *error = "Version 2 or higher archive (.all) file required to create self-extracting "
             "executable.";
    return std::nullopt;
  }
  return archive;
}

bool EmbeddedArchive::IsProtected() const {
  return generation_ == Generation::k3 && (lines_.size() < 3 || IsProtectedCompanyLine(lines_[2]));
}

bool EmbeddedArchive::PinOpens(int32_t pin) const {
  return lines_.size() >= 3 && tarnvel::PinOpens(lines_[2], pin);
}

std::optional<std::vector<EmbeddedEntry>> EmbeddedArchive::Entries(std::optional<int32_t> pin,
                                                                   std::string* error) const {
  const size_t header = static_cast<size_t>(HeaderLines(generation_));
  const size_t stride = static_cast<size_t>(RecordStride(generation_));
  if (lines_.size() < header || (lines_.size() - header) % stride != 0) {
    *error = "The archive in this program is damaged: its catalogue ends inside a record.";
    return std::nullopt;
  }
  std::vector<EmbeddedEntry> entries;
  int64_t offset = data_start_;
  for (size_t first = header; first < lines_.size(); first += stride) {
    const bool three = generation_ == Generation::k3;
    std::optional<int32_t> fields[4];
    const size_t numbers = three ? 4 : 2;
    for (size_t i = 0; i < numbers; ++i) fields[i] = ParseCatalogueNumber(lines_[first + 1 + i]);
    for (size_t i = 0; i < numbers; ++i) {
      if (!fields[i]) {
        *error = "The archive in this program is damaged: catalogue line " +
                 std::to_string(first + 2 + i) + " is not a number.";
        return std::nullopt;
      }
    }
    EmbeddedEntry entry;
    entry.path = pin ? XorText(lines_[first], *pin) : lines_[first];
    entry.attributes = three ? *fields[0] : -1;
    entry.modified = three ? *fields[1] : -1;
    entry.size = three ? *fields[2] : *fields[0];
    entry.compressed_size = three ? *fields[3] : *fields[1];
    entry.offset = offset;
    if (entry.size < 0 || entry.compressed_size < 0 ||
        offset + entry.compressed_size > file_size_) {
      *error = "The archive in this program is damaged: the record in line " +
               std::to_string(first + 1) + " does not fit the file.";
      return std::nullopt;
    }
    offset += entry.compressed_size;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace tarnvel::selfex
