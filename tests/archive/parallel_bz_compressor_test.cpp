/*
 * Runs ParallelBzCompressor on files in a temporary folder. It checks that on one, two or three
 * threads the compressor writes the same bytes as the one-thread TBZCompressionStream and reports
 * every input byte as done. FirstBlockHook lets a test act once block data reaches the
 * destination. Cancelling there must stop with kCancelled after the first block only, and changing
 * the file there must raise a FileError saying it changed. A file shorter than the stated size and
 * a missing file must also raise FileError.
 */
#include "archive/parallel_bz_compressor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "archive/bz_test_inputs.h"
#include "platform/file_error.h"
#include "support/noise_bytes.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::NoiseBytes;
using testing::OneThreadStream;
using testing::RunAroundBoundary;
using testing::RunFreeNoise;
using testing::TestFolder;
using testing::Text;

// A destination that runs an action when the first block arrives (the header comes before).
class FirstBlockHook : public MemoryStream {
 public:
  explicit FirstBlockHook(std::function<void()> action) : action_(std::move(action)) {}
  int32_t Write(const void* buffer, int32_t count) override {
    const int32_t written = MemoryStream::Write(buffer, count);
    // The bzip2 header is four bytes, so a size beyond 4 means block data has arrived; exchange
    // clears action_ before the call, so the action runs once however many writes follow.
    if (Size() > 4 && action_) std::exchange(action_, nullptr)();
    return written;
  }

 private:
  std::function<void()> action_;
};

struct Compressed {
  ParallelBzCompressor::Outcome outcome;
  std::string stream;
  int64_t bytes_done;
};

Compressed CompressFile(const std::string& path, int64_t size, int threads, Progress& progress,
                        MemoryStream& out) {
  ByteProgressScope scope(progress, size);
  progress.BeginFile(path);
  const auto outcome = ParallelBzCompressor(threads, progress).Compress(path, size, out);
  return {outcome, out.bytes(), progress.byte_meter().Report().bytes_done};
}

Compressed CompressFile(const std::string& path, int64_t size, int threads) {
  SilentProgress progress;
  MemoryStream out;
  return CompressFile(path, size, threads, progress, out);
}

TEST(ParallelBzCompressor, WritesTheOneThreadStreamOnAnyNumberOfThreads) {
  TestFolder folder;
  const struct {
    const char* name;
    std::string bytes;
  } inputs[] = {
      {"empty", ""},
      {"one byte", "a"},
      {"zeros, one block read in slices", std::string(5'000'000, '\0')},
      {"random", NoiseBytes(2'000'000)},
      {"text", Text(2'500'000)},
      {"ends on a full block", RunFreeNoise(kBzBlockLimit + 1)},
      {"run across a block end", RunAroundBoundary(-3, 1000, "yz") + Text(300'000)},
  };
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.name);
    const std::string path = folder.Write(input.name, input.bytes);
    // The expected stream is built once per input and each thread count must match it byte for
    // byte; EXPECT_TRUE on == avoids printing megabytes when they differ.
    const std::string expected = OneThreadStream(input.bytes);
    for (const int threads : {1, 2, 3}) {
      const Compressed result =
          CompressFile(path, static_cast<int64_t>(input.bytes.size()), threads);
      EXPECT_EQ(result.outcome, ParallelBzCompressor::Outcome::kDone) << threads;
      EXPECT_TRUE(result.stream == expected) << threads << " threads";
      EXPECT_EQ(result.bytes_done, static_cast<int64_t>(input.bytes.size())) << threads;
    }
  }
}

TEST(ParallelBzCompressor, StopsBetweenPiecesWhenCancelled) {
  TestFolder folder;
  const std::string bytes = Text(4'000'000);
  const std::string path = folder.Write("text", bytes);
  SilentProgress progress;
  FirstBlockHook out([&] { progress.RequestCancel(); });
  const Compressed result =
      CompressFile(path, static_cast<int64_t>(bytes.size()), 2, progress, out);
  EXPECT_EQ(result.outcome, ParallelBzCompressor::Outcome::kCancelled);
  // Only the first block was written: a beginning of the whole stream, and its bytes counted.
  const std::string whole = OneThreadStream(bytes);
  // A stream shorter than half the whole one shows the run stopped early, and the prefix check
  // shows that what was written is the start of the correct stream.
  EXPECT_LT(result.stream.size(), whole.size() / 2);
  EXPECT_EQ(whole.substr(0, result.stream.size()), result.stream);
  // Bytes done equal the start of the second block, which is the input of the first block alone.
  EXPECT_EQ(result.bytes_done, BzBlockStarts(bytes).at(1));
}

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FileError& error) {
    return error.what();
  }
  return "no error";
}

TEST(ParallelBzCompressor, ReportsAFileThatIsShorterOrChangesWhileCompressed) {
  TestFolder folder;
  const std::string bytes = Text(4'000'000);
  const std::string path = folder.Write("text", bytes);
  // Stating 10 bytes more than the file holds makes the reads run out, and the compressor reports
  // this as the file becoming shorter.
  EXPECT_EQ(ErrorOf([&] { CompressFile(path, static_cast<int64_t>(bytes.size()) + 10, 2); }),
            "Cannot read file \"" + path + "\". It became shorter while it was read");
  // rfind with position 0 tests only the prefix, because the rest of the message holds the path
  // and the cause.
  EXPECT_EQ(ErrorOf([&] { CompressFile(folder / "missing", 10, 2); }).rfind("Cannot open file", 0),
            0u);

  // One thread with two pieces under way: the third block is handed out only after the first
  // is written, when the cut pass has long read it and the worker has not.
  SilentProgress progress;
  FirstBlockHook out([&] {
    const int fd = ::open(path.c_str(), O_WRONLY);
    const int64_t third_block = BzBlockStarts(bytes).at(2);
    // The 7 uppercase bytes land 10 bytes into the third block. The cut pass has already read that
    // block, but the single worker has not compressed it, so the worker reads bytes that differ
    // from what was cut.
    ASSERT_EQ(::pwrite(fd, "CHANGED", 7, third_block + 10), 7);
    ::close(fd);
  });
  EXPECT_EQ(
      ErrorOf([&] { CompressFile(path, static_cast<int64_t>(bytes.size()), 1, progress, out); }),
      "Cannot read file \"" + path + "\". It changed while it was compressed");
}

}  // namespace
}  // namespace tarnvel
