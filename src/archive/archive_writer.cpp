/*
 * Writes an archive front to back and then steps back once. The constructor writes a prefix whose
 * data length is zero, then the catalogue, and remembers where the data section starts. Callers
 * then append the entries' streams. Finish() seeks back to offset 4 and writes the real data
 * length, so it must come last. Until it runs, the prefix still says the data section is empty.
 */
#include "archive/archive_writer.h"

#include "core/error.h"
#include "platform/file_system.h"

namespace tarnvel {

// Byte i of each length holds bits 8i..8i+7, low byte first; for example L = 0x0102 gives the
// bytes 02 01 00 00.
std::string ArchivePrefix(uint32_t catalogue_length, uint32_t data_length) {
  std::string prefix(8, '\0');
  for (int i = 0; i < 4; ++i) {
    prefix[static_cast<size_t>(i)] = static_cast<char>((catalogue_length >> (8 * i)) & 0xFF);
    prefix[static_cast<size_t>(4 + i)] = static_cast<char>((data_length >> (8 * i)) & 0xFF);
  }
  return prefix;
}

ArchiveWriter::ArchiveWriter(const std::string& path, const std::string& catalogue_text)
    : file_(path, FileStream::Mode::kCreate, kPrivateFileMode) {
  // Checked before the uint32_t cast below, which would otherwise wrap a length above 0xFFFFFFFF.
  if (catalogue_text.size() > kMaxDataLength) {
    throw Error(ErrorKind::kRefused, "The catalogue of " + path + " is too large for an archive.",
                path);
  }
  const std::string prefix = ArchivePrefix(static_cast<uint32_t>(catalogue_text.size()), 0);
  file_.WriteBuffer(prefix.data(), 8);
  size_t written = 0;
  while (written < catalogue_text.size()) {
    // Pieces of at most 1 MiB keep each count within the int32_t that WriteBuffer takes.
    const size_t piece = std::min<size_t>(catalogue_text.size() - written, 1 << 20);
    file_.WriteBuffer(catalogue_text.data() + written, static_cast<int32_t>(piece));
    written += piece;
  }
  // This is 8 plus the catalogue length; Finish() gets L back from it.
  data_start_ = file_.Position();
}

void ArchiveWriter::AppendData(Stream& source, int64_t count) {
  if (count > 0) file_.CopyFrom(source, count);
}

void ArchiveWriter::Finish() {
  const int64_t data_length = file_.Position() - data_start_;
  if (data_length > kMaxDataLength) {
    throw Error(ErrorKind::kRefused,
                "The data section of " + file_.path() + " is larger than an archive can hold.",
                file_.path());
  }
  // L is rebuilt only to build the prefix; just the last four bytes, the data length, are written
  // over.
  const std::string prefix = ArchivePrefix(static_cast<uint32_t>(data_start_ - 8),
                                           static_cast<uint32_t>(data_length));
  file_.SetPosition(4);
  file_.WriteBuffer(prefix.data() + 4, 4);
  file_.Close();
}

}  // namespace tarnvel
