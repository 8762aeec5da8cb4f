#pragma once
// Small archives for the maintenance tests, made in code with the real writer and real bzip2
// streams: any generation, protected or not, Windows-made paths, and a helper that damages a
// region of a file. Header-only, because only *_test.cpp files are built in this folder.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/bz_streams.h"
#include "archive/catalogue.h"
#include "platform/dos_time.h"
#include "platform/file_stream.h"
#include "platform/stream.h"

namespace tarnvel::testing {

struct FixtureEntry {
  std::string path;
  std::string content;
  int32_t attributes = 32;
  int32_t modified = PackDosTime({2007, 3, 14, 9, 30, 20});
};

inline std::string Bzip2(const std::string& bytes) {
  MemoryStream out;
  {
    TBZCompressionStream compressor(BZBlockSize::k9, out);
    if (!bytes.empty()) compressor.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    compressor.Finish();
  }
  return out.bytes();
}

// Writes the prefix, the catalogue lines and the data section as given.
inline void WriteRawArchive(const std::string& path, const std::vector<std::string>& lines,
                            const std::string& data) {
  ArchiveWriter writer(path, JoinCatalogueLines(lines));
  MemoryStream source(data);
  writer.AppendData(source, static_cast<int64_t>(data.size()));
  writer.Finish();
}

// The catalogue lines and data section of an archive holding entries.
struct ArchiveParts {
  std::vector<std::string> lines;
  std::string data;
};

inline ArchiveParts MakeArchiveParts(Generation generation,
                                     const std::vector<FixtureEntry>& entries,
                                     std::optional<int32_t> pin = std::nullopt) {
  ArchiveParts parts;
  if (generation == Generation::k3) {
    parts.lines = {kProductLine, kVersion3Line, pin ? ProtectedCompanyLine(*pin) : kCompanyLine};
  } else if (generation == Generation::k2) {
    parts.lines = {kProductLine, kVersion2Line, kCompanyLine};
  }
  std::string all;
  for (const auto& entry : entries) {
    const std::string stream = Bzip2(entry.content);
    parts.lines.push_back(pin ? XorText(entry.path, *pin) : entry.path);
    if (generation == Generation::k3) {
      parts.lines.push_back(std::to_string(entry.attributes));
      parts.lines.push_back(std::to_string(entry.modified));
    }
    parts.lines.push_back(std::to_string(entry.content.size()));
    if (generation != Generation::k1) {
      parts.lines.push_back(std::to_string(stream.size()));
      parts.data += stream;
    }
    all += entry.content;
  }
  if (generation == Generation::k1) parts.data = Bzip2(all);
  return parts;
}

inline std::string MakeArchive(const std::string& path, Generation generation,
                               const std::vector<FixtureEntry>& entries,
                               std::optional<int32_t> pin = std::nullopt) {
  const ArchiveParts parts = MakeArchiveParts(generation, entries, pin);
  WriteRawArchive(path, parts.lines, parts.data);
  return path;
}

// Overwrites length bytes at offset with value (the region is clipped to the file).
inline void DamageRegion(const std::string& path, int64_t offset, int64_t length,
                         char value = '\x55') {
  FileStream file(path, FileStream::Mode::kOpenReadWrite);
  const int64_t end = std::min<int64_t>(file.Size(), offset + length);
  for (int64_t at = offset; at < end; ++at) {
    file.SetPosition(at);
    file.WriteBuffer(&value, 1);
  }
}

inline void CutFile(const std::string& path, int64_t length) {
  FileStream file(path, FileStream::Mode::kOpenReadWrite);
  file.Truncate(length);
}

}  // namespace tarnvel::testing
