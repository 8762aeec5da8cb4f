#include "support/archive_builder.h"

#include "archive/archive_writer.h"
#include "archive/bz_streams.h"

namespace tarnvel::testing {

std::string CompressedBytes(const std::string& bytes) {
  MemoryStream out;
  TBZCompressionStream compressor(BZBlockSize::k9, out);
  size_t done = 0;
  while (done < bytes.size()) {
    const size_t piece = std::min<size_t>(bytes.size() - done, 1 << 20);
    compressor.WriteBuffer(bytes.data() + done, static_cast<int32_t>(piece));
    done += piece;
  }
  compressor.Finish();
  return out.bytes();
}

std::string WriteTestArchive(const std::string& path, const std::vector<ArchivedFile>& files,
                             Generation generation, std::optional<int32_t> pin) {
  std::vector<std::string> lines;
  if (generation != Generation::k1) {
    lines = {kProductLine, generation == Generation::k3 ? kVersion3Line : kVersion2Line,
             pin ? ProtectedCompanyLine(*pin) : std::string(kCompanyLine)};
  }
  std::vector<std::string> streams;
  std::string all_bytes;
  for (const auto& file : files) {
    const std::string stream = CompressedBytes(file.bytes);
    lines.push_back(pin ? XorText(file.path, *pin) : file.path);
    if (generation == Generation::k3) {
      lines.push_back(std::to_string(file.attributes));
      lines.push_back(std::to_string(file.modified));
    }
    lines.push_back(std::to_string(file.bytes.size()));
    if (generation != Generation::k1) lines.push_back(std::to_string(stream.size()));
    streams.push_back(stream);
    all_bytes += file.bytes;
  }
  if (generation == Generation::k1) streams = {CompressedBytes(all_bytes)};
  ArchiveWriter writer(path, JoinCatalogueLines(lines));
  for (const auto& stream : streams) {
    MemoryStream source(stream);
    writer.AppendData(source, static_cast<int64_t>(stream.size()));
  }
  writer.Finish();
  return path;
}

}  // namespace tarnvel::testing
