/*
 * Codes one block's input as a bzip2 stream of its own. The input is read in slices the size of
 * buffer with positional reads, and each slice is fed with BZ_RUN. Then BZ_FINISH is repeated
 * until the stream ends. CompressorRecord owns the library state, grows the output string as
 * needed and counts how much of it holds output.
 */
#include "archive/bz_piece_coder.h"

#include <bzlib.h>

#include <algorithm>

#include "archive/bz_errors.h"
#include "platform/positional_file_reader.h"

namespace tarnvel {

namespace {

// Frees libbz2's ~7.6 MB of working memory however the piece ends.
class CompressorRecord {
 public:
  CompressorRecord() {
    // Block size 9 matches the "BZh9" header that ExtractSingleBlock asks for.
    const int result = BZ2_bzCompressInit(&record_, 9, 0, 0);
    if (result < 0) throw EBZCompressionError(result);
  }
  ~CompressorRecord() { BZ2_bzCompressEnd(&record_); }
  CompressorRecord(const CompressorRecord&) = delete;
  CompressorRecord& operator=(const CompressorRecord&) = delete;

  // One library call writing on at the end of out, which grows to leave it room.
  int Step(int action, std::string& out) {
    // Doubling makes sure at least 64 KiB are free before each call; out is never empty, so
    // doubling always grows it.
    if (out.size() - produced_ < 65536) out.resize(out.size() * 2);
    record_.next_out = out.data() + produced_;
    record_.avail_out = static_cast<unsigned int>(out.size() - produced_);
    const unsigned int before = record_.avail_out;
    const int result = BZ2_bzCompress(&record_, action);
    if (result < 0) throw EBZCompressionError(result);
    // out holds unused room past the output, so produced_ marks where the coded bytes end.
    produced_ += before - record_.avail_out;
    return result;
  }
  size_t produced() const { return produced_; }
  bz_stream& record() { return record_; }

 private:
  bz_stream record_{};
  size_t produced_ = 0;
};

}  // namespace

std::optional<std::string> CodePiece(int descriptor, const std::string& path,
                                     const BzBlockExtent& block, std::vector<char>& buffer,
                                     const std::atomic<bool>& stop) {
  CompressorRecord compressor;
  // Starts with room for the input, capped at one block's limit, plus 64 KiB.
  std::string out(static_cast<size_t>(std::min<int64_t>(block.size, kBzBlockLimit)) + 65536, '\0');
  for (int64_t done = 0; done < block.size;) {
    // stop is checked between slices only, so a slice already started finishes first.
    if (stop.load()) return std::nullopt;
    const size_t slice = static_cast<size_t>(std::min<int64_t>(block.size - done, buffer.size()));
    ReadExactlyAt(descriptor, path, block.start + done, buffer.data(), slice);
    compressor.record().next_in = buffer.data();
    compressor.record().avail_in = static_cast<unsigned int>(slice);
    while (compressor.record().avail_in > 0) compressor.Step(BZ_RUN, out);
    done += static_cast<int64_t>(slice);
  }
  while (compressor.Step(BZ_FINISH, out) != BZ_STREAM_END) {
  }
  // Cuts off the unused room, leaving only the coded stream.
  out.resize(compressor.produced());
  return out;
}

}  // namespace tarnvel
