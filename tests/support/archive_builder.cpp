/*
 * Builds archives on disk for tests: catalogue lines are assembled first and handed to
 * ArchiveWriter, then each entry's bzip2 stream is appended in the same order as its record, then
 * Finish is called. Other helpers produce compressed streams directly and read one entry back
 * through its offset and compressed size.
 */
#include "support/archive_builder.h"

#include "archive/archive_writer.h"
#include "archive/bz_streams.h"
#include "archive/catalogue_record.h"
#include "archive/entry_stream.h"
#include "platform/file_stream.h"

namespace tarnvel::testing {

std::string CompressedBytes(const std::string& bytes) {
  MemoryStream out;
  TBZCompressionStream compressor(BZBlockSize::k9, out);
  size_t done = 0;
  while (done < bytes.size()) {
    // WriteBuffer takes an int32 count, so the input goes in pieces of at most 1 MiB.
    const size_t piece = std::min<size_t>(bytes.size() - done, 1 << 20);
    compressor.WriteBuffer(bytes.data() + done, static_cast<int32_t>(piece));
    done += piece;
  }
  compressor.Finish();
  return out.bytes();
}

std::string CompressedZerosThen(int64_t size, const std::string& tail) {
  MemoryStream out;
  TBZCompressionStream compressor(BZBlockSize::k9, out);
  // One 1 MiB buffer of zeros is fed repeatedly, so a stream for a very large size never needs
  // that many bytes in memory.
  const std::string zeros(1 << 20, '\0');
  for (int64_t done = 0; done < size;) {
    const int64_t piece = std::min<int64_t>(size - done, static_cast<int64_t>(zeros.size()));
    compressor.WriteBuffer(zeros.data(), static_cast<int32_t>(piece));
    done += piece;
  }
  compressor.WriteBuffer(tail.data(), static_cast<int32_t>(tail.size()));
  compressor.Finish();
  return out.bytes();
}

std::string WritePreparedArchive(const std::string& path,
                                 const std::vector<PreparedEntry>& entries) {
  std::vector<std::string> lines = {kProductLine, kVersion3Line, kCompanyLine};
  for (const auto& entry : entries) {
    // The stream is taken as given and its length becomes the compressed size, while the stated
    // size is the entry's own, so a test can record sizes that do not match the data.
    AppendRecordLines(lines,
                      {entry.path, entry.attributes, entry.modified, entry.size,
                       static_cast<int64_t>(entry.stream.size())},
                      Generation::k3);
  }
  ArchiveWriter writer(path, JoinCatalogueLines(lines));
  for (const auto& entry : entries) {
    MemoryStream source(entry.stream);
    writer.AppendData(source, static_cast<int64_t>(entry.stream.size()));
  }
  writer.Finish();
  return path;
}

std::string WriteTestArchive(const std::string& path, const std::vector<ArchivedFile>& files,
                             Generation generation, std::optional<int32_t> pin) {
  std::vector<std::string> lines;
  // First-generation archives get no product, version or company lines; with a pin the company
  // line is the protected one and each path is stored XORed with the pin.
  if (generation != Generation::k1) {
    lines = {kProductLine, generation == Generation::k3 ? kVersion3Line : kVersion2Line,
             pin ? ProtectedCompanyLine(*pin) : std::string(kCompanyLine)};
  }
  std::vector<std::string> streams;
  std::string all_bytes;
  for (const auto& file : files) {
    const std::string stream = CompressedBytes(file.bytes);
    const std::string path = pin ? XorText(file.path, *pin) : file.path;
    AppendRecordLines(lines,
                      {path, file.attributes, file.modified, static_cast<int64_t>(file.bytes.size()),
                       static_cast<int64_t>(stream.size())},
                      generation);
    streams.push_back(stream);
    all_bytes += file.bytes;
  }
  // First generation keeps a single stream made from all files' bytes joined, in place of one
  // stream per file.
  if (generation == Generation::k1) streams = {CompressedBytes(all_bytes)};
  ArchiveWriter writer(path, JoinCatalogueLines(lines));
  for (const auto& stream : streams) {
    MemoryStream source(stream);
    writer.AppendData(source, static_cast<int64_t>(stream.size()));
  }
  writer.Finish();
  return path;
}

std::string ExpandEntry(const std::string& archive, const ArchiveEntry& entry) {
  FileStream file(archive, FileStream::Mode::kOpenRead);
  EntryStream stream(file, entry.stream_offset, entry.compressed_size);
  TBZDecompressionStream decompressor(stream);
  std::string bytes;
  char buffer[65536];
  while (int32_t got = decompressor.Read(buffer, sizeof buffer)) bytes.append(buffer, got);
  return bytes;
}

}  // namespace tarnvel::testing
