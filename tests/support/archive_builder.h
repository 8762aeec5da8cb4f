#pragma once
// Writes small ".all" archives for tests with the real writer and real bzip2 streams: any
// generation, with or without a PIN, with paths and bytes the test chooses.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/catalogue.h"

namespace tarnvel::testing {

struct ArchivedFile {
  std::string path;
  std::string bytes;
  int32_t attributes = 32;
  int32_t modified = 913198026;  // 14/03/2007 09:30:20
};

// Writes the archive and returns its path. Generation 1 stores one stream for all files.
std::string WriteTestArchive(const std::string& path, const std::vector<ArchivedFile>& files,
                             Generation generation = Generation::k3,
                             std::optional<int32_t> pin = std::nullopt);

// A file whose stream is made already (large generated files).
struct PreparedEntry {
  std::string path;
  int64_t size = 0;
  std::string stream;
  int32_t attributes = 32;
  int32_t modified = 913198026;
};

// Writes a generation-3 archive of prepared streams and returns its path.
std::string WritePreparedArchive(const std::string& path, const std::vector<PreparedEntry>& entries);

// The bytes an entry of a generation-2 or -3 archive expands to.
std::string ExpandEntry(const std::string& archive, const ArchiveEntry& entry);

// The bzip2 stream of `size` zero bytes followed by tail, made piece by piece so the content
// is never held whole.
std::string CompressedZerosThen(int64_t size, const std::string& tail);

// One complete bzip2 stream of bytes.
std::string CompressedBytes(const std::string& bytes);

}  // namespace tarnvel::testing
