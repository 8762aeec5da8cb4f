/*
 * Round-trips bytes through TBZCompressionStream and TBZDecompressionStream over a MemoryStream,
 * and checks which operations each direction refuses. Compression answers only a zero seek from
 * the current position, which gives its byte count, and it refuses reads. Decompression refuses
 * writes, backward seeks and seeks from the end, but it skips forward and can restart at position
 * zero. Decompression failures must carry the library code as their message, a worded reason and
 * ErrorKind::kDamaged, while a refused operation reports ErrorKind::kRefused.
 */
#include "archive/bz_streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace tarnvel {
namespace {

std::string Compress(const std::string& bytes) {
  MemoryStream out;
  {
    TBZCompressionStream compressor(BZBlockSize::k9, out);
    compressor.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    compressor.Finish();
  }
  return out.bytes();
}

std::string Decompress(const std::string& compressed) {
  MemoryStream in(compressed);
  TBZDecompressionStream decompressor(in);
  std::string result;
  char buffer[4096];
  while (int32_t got = decompressor.Read(buffer, sizeof buffer)) result.append(buffer, got);
  return result;
}

std::string Noise(size_t size, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  // Values 0..39 added to 'A' give 40 characters; the fixed seed makes equal sizes give equal
  // bytes on every call.
  for (auto& c : bytes) c = static_cast<char>(random() % 40 + 'A');
  return bytes;
}

// Only EBZip2Error is caught, so any other exception still fails the test; "no error" means the
// action returned normally.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EBZip2Error& error) {
    return error.what();
  }
  return "no error";
}

TEST(BZStreams, RoundTripsSmallEmptyAndMultiBufferData) {
  for (const std::string& bytes : {std::string(), std::string("hello"), Noise(300000)}) {
    EXPECT_EQ(Decompress(Compress(bytes)), bytes);
  }
  // 14 bytes is a stream with no block: the 4-byte header, the 6-byte end marker and the 32-bit
  // combined CRC.
  EXPECT_EQ(Compress("").size(), 14u);   // the empty bzip2 stream
  EXPECT_EQ(Compress("hello").size(), 41u);
}

TEST(BZStreams, CompressionStreamRefusesReadsAndSeeksButAnswersItsCount) {
  MemoryStream out;
  TBZCompressionStream compressor(BZBlockSize::k9, out);
  compressor.WriteBuffer("abcdef", 6);
  // A zero seek from the current position reports the 6 bytes written so far, while a nonzero one
  // throws.
  EXPECT_EQ(compressor.Seek(0, Stream::Origin::kCurrent), 6);
  EXPECT_EQ(ErrorOf([&] { compressor.Seek(1, Stream::Origin::kCurrent); }),
            "Invalid stream operation");
  char c;
  EXPECT_EQ(ErrorOf([&] { compressor.Read(&c, 1); }), "Invalid stream operation");
}

// The message stays the code alone; the error is damaged and says the code in words.
TEST(BZStreams, DecompressionErrorsCarryTheLibraryCode) {
  const std::string good = Compress(Noise(5000));
  struct Case {
    const char* name;
    std::string source;
    const char* message;
    const char* reason;
  } cases[] = {
      {"bytes after the stream", good + "xyz", "error -1",
       "error -1: more data follows the end of the stream"},
      {"cut before the end", good.substr(0, good.size() - 10), "error -7",
       "error -7: the data ends before the stream does"},
      {"not bzip2 at all", std::string(100, 'x'), "error -5", "error -5: it is not bzip2 data"},
      {"damaged block",
       [&] {
         std::string bad = good;
         // XOR with 0x55 flips four bits of a byte in the middle of the compressed data, and the
         // decoder reports this as code -4.
         bad[good.size() / 2] ^= 0x55;
         return bad;
       }(),
       "error -4", "error -4: the data fails its integrity check"},
  };
  // Each case is decoded twice: once through ErrorOf to check what(), and once to catch
  // EBZDecompressionError and check its reason and kind.
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf([&] { Decompress(c.source); }), c.message) << c.name;
    try {
      Decompress(c.source);
      ADD_FAILURE() << c.name;
    } catch (const EBZDecompressionError& error) {
      EXPECT_EQ(error.reason(), c.reason) << c.name;
      EXPECT_EQ(error.kind(), ErrorKind::kDamaged) << c.name;
    }
  }
  MemoryStream in(good);
  TBZDecompressionStream decompressor(in);
  EXPECT_EQ(ErrorOf([&] { decompressor.Write("x", 1); }), "Invalid stream operation");
  try {
    decompressor.Write("x", 1);
    ADD_FAILURE();
  } catch (const EBZip2Error& error) {
    EXPECT_EQ(error.kind(), ErrorKind::kRefused);  // not a sign of damage
    EXPECT_EQ(error.reason(), "Invalid stream operation");
  }
}

TEST(BZStreams, DecompressionSeeksForwardAndRestartsButNeverBackwards) {
  const std::string text = Noise(20000);
  MemoryStream in(Compress(text));
  TBZDecompressionStream stream(in);
  EXPECT_EQ(stream.Seek(10000, Stream::Origin::kBeginning), 10000);
  char buffer[10];
  stream.ReadBuffer(buffer, 10);
  EXPECT_EQ(std::string(buffer, 10), text.substr(10000, 10));
  // Seeking to 10000 and reading 10 bytes puts the position at 10010, so a further 5 gives 10015.
  EXPECT_EQ(stream.Seek(5, Stream::Origin::kCurrent), 10015);
  EXPECT_EQ(ErrorOf([&] { stream.Seek(100, Stream::Origin::kBeginning); }),
            "Invalid stream operation");
  EXPECT_EQ(ErrorOf([&] { stream.Seek(0, Stream::Origin::kEnd); }), "Invalid stream operation");
  // A seek to the start is accepted even though a seek back to 100 was not, and the bytes read
  // afterwards are the first 10 of the text again.
  EXPECT_EQ(stream.Seek(0, Stream::Origin::kBeginning), 0);
  stream.ReadBuffer(buffer, 10);
  EXPECT_EQ(std::string(buffer, 10), text.substr(0, 10));
}

}  // namespace
}  // namespace tarnvel
