#pragma once
// Writes small ".all" archives for tests with the real writer and real bzip2 streams: any
// generation, with or without a PIN, with paths and bytes the test chooses.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// One complete bzip2 stream of bytes.
std::string CompressedBytes(const std::string& bytes);

}  // namespace tarnvel::testing
