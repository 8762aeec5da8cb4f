#pragma once
// Bytes that bzip2 cannot shrink, the same for the same seed: content for tests that need a
// stream taken in over many pieces, or a run that lasts a measurable moment.

#include <cstddef>
#include <random>
#include <string>

namespace tarnvel::testing {

inline std::string NoiseBytes(size_t size, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

}  // namespace tarnvel::testing
