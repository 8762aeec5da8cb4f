#include "archive/bz_streams.h"

#include <gtest/gtest.h>

#include <random>

#include "archive/bz_file.h"
#include "core/progress.h"
#include "platform/file_system.h"
#include "support/file_modes.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::ReadFile;
using testing::TestFolder;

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
  for (auto& c : bytes) c = static_cast<char>(random() % 40 + 'A');
  return bytes;
}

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
  EXPECT_EQ(Compress("").size(), 14u);   // the empty bzip2 stream
  EXPECT_EQ(Compress("hello").size(), 41u);
}

TEST(BZStreams, CompressionStreamRefusesReadsAndSeeksButAnswersItsCount) {
  MemoryStream out;
  TBZCompressionStream compressor(BZBlockSize::k9, out);
  compressor.WriteBuffer("abcdef", 6);
  EXPECT_EQ(compressor.Seek(0, Stream::Origin::kCurrent), 6);
  EXPECT_EQ(ErrorOf([&] { compressor.Seek(1, Stream::Origin::kCurrent); }),
            "Invalid stream operation");
  char c;
  EXPECT_EQ(ErrorOf([&] { compressor.Read(&c, 1); }), "Invalid stream operation");
}

TEST(BZStreams, DecompressionErrorsCarryTheLibraryCode) {
  const std::string good = Compress(Noise(5000));
  struct Case {
    const char* name;
    std::string source;
    const char* message;
  } cases[] = {
      {"bytes after the stream", good + "xyz", "error -1"},
      {"cut before the end", good.substr(0, good.size() - 10), "error -7"},
      {"not bzip2 at all", std::string(100, 'x'), "error -5"},
      {"damaged block", [&] {
         std::string bad = good;
         bad[good.size() / 2] ^= 0x55;
         return bad;
       }(), "error -4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf([&] { Decompress(c.source); }), c.message) << c.name;
  }
  MemoryStream in(good);
  TBZDecompressionStream decompressor(in);
  EXPECT_EQ(ErrorOf([&] { decompressor.Write("x", 1); }), "Invalid stream operation");
}

TEST(BZStreams, DecompressionSeeksForwardAndRestartsButNeverBackwards) {
  const std::string text = Noise(20000);
  MemoryStream in(Compress(text));
  TBZDecompressionStream stream(in);
  EXPECT_EQ(stream.Seek(10000, Stream::Origin::kBeginning), 10000);
  char buffer[10];
  stream.ReadBuffer(buffer, 10);
  EXPECT_EQ(std::string(buffer, 10), text.substr(10000, 10));
  EXPECT_EQ(stream.Seek(5, Stream::Origin::kCurrent), 10015);
  EXPECT_EQ(ErrorOf([&] { stream.Seek(100, Stream::Origin::kBeginning); }),
            "Invalid stream operation");
  EXPECT_EQ(ErrorOf([&] { stream.Seek(0, Stream::Origin::kEnd); }), "Invalid stream operation");
  EXPECT_EQ(stream.Seek(0, Stream::Origin::kBeginning), 0);
  stream.ReadBuffer(buffer, 10);
  EXPECT_EQ(std::string(buffer, 10), text.substr(0, 10));
}

TEST(BZFile, CompressAndDecompressFilesByExtension) {
  TestFolder folder;
  const std::string text = Noise(150000);
  SilentProgress progress;
  TBZIP bzip(progress);
  const std::string plain = folder.Write("report.txt", text);
  EXPECT_EQ(bzip.CompressFile(plain), folder / "report.SSZ");
  EXPECT_EQ(bzip.caption(), "Compressing - " + plain);
  EXPECT_EQ(bzip.DecompressFile(folder / "report.SSZ"), folder / "report.aio");
  EXPECT_EQ(ReadFile(folder / "report.aio"), text);

  folder.Write("noext", "");
  EXPECT_EQ(bzip.CompressFile(folder / "noext"), folder / "noext.SSZ");
  EXPECT_EQ(ReadFile(folder / "noext.SSZ").size(), 14u);
}

TEST(BZFile, WorkingFilesAreForTheOwnerOnly) {
  testing::ScopedUmask umask(022);
  TestFolder folder;
  SilentProgress progress;
  TBZIP bzip(progress);
  const std::string plain = folder.Write("private.txt", "private");
  EXPECT_EQ(testing::ModeOf(bzip.CompressFile(plain)), 0600);
  EXPECT_EQ(testing::ModeOf(bzip.DecompressFile(folder / "private.SSZ")), 0600);
}

TEST(BZFile, FailedDecompressionLeavesNoOutputAndMissingInputNoFile) {
  TestFolder folder;
  SilentProgress progress;
  TBZIP bzip(progress);
  folder.Write("bad.SSZ", "BZh9 this is not a stream");
  EXPECT_THROW(bzip.DecompressFile(folder / "bad.SSZ"), EBZip2Error);
  EXPECT_FALSE(PathExists(folder / "bad.aio"));
  EXPECT_ANY_THROW(bzip.CompressFile(folder / "missing.txt"));
  EXPECT_FALSE(PathExists(folder / "missing.SSZ"));
}

}  // namespace
}  // namespace tarnvel
