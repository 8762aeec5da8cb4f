#pragma once
// Inputs for the bzip2 block tests, and the stream today's one-thread code writes for them.

#include <algorithm>
#include <random>
#include <string>

#include "archive/bz_block_cuts.h"
#include "archive/bz_streams.h"

namespace tarnvel::testing {

// What the backup writes for bytes: TBZCompressionStream at block size 9, fed in its buffer size.
inline std::string OneThreadStream(const std::string& bytes) {
  MemoryStream out;
  TBZCompressionStream compressor(BZBlockSize::k9, out);
  for (size_t at = 0; at < bytes.size(); at += TCustomBZip2Stream::kBufferSize) {
    const size_t count = std::min<size_t>(bytes.size() - at, TCustomBZip2Stream::kBufferSize);
    compressor.WriteBuffer(bytes.data() + at, static_cast<int32_t>(count));
  }
  compressor.Finish();
  return out.bytes();
}

// Random bytes without two equal neighbours and without 'x': libbz2 codes each as one byte.
inline std::string RunFreeNoise(size_t size, unsigned seed = 3) {
  std::mt19937 random(seed);
  std::string bytes;
  bytes.reserve(size);
  while (bytes.size() < size) {
    const char byte = static_cast<char>(random());
    if (byte == 'x' || (!bytes.empty() && bytes.back() == byte)) continue;
    bytes.push_back(byte);
  }
  return bytes;
}

// kBzBlockLimit + shift run-free bytes, a run of length 'x' bytes, then tail: the run meets
// the end of the first block in every way shift and length can arrange.
inline std::string RunAroundBoundary(int64_t shift, size_t length, const std::string& tail) {
  return RunFreeNoise(static_cast<size_t>(kBzBlockLimit + shift)) + std::string(length, 'x') + tail;
}

// Words and lines, compressible like a source tree.
inline std::string Text(size_t size) {
  static const char* const kWords[] = {"backup", "archive", "the", "stream", "of", "block",
                                       "file",   "restore", "a",   "to",     "42", "catalogue"};
  std::mt19937 random(11);
  std::string text;
  while (text.size() < size) {
    text += kWords[random() % 12];
    text += random() % 9 == 0 ? '\n' : ' ';
  }
  text.resize(size);
  return text;
}

}  // namespace tarnvel::testing
