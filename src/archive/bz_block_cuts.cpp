#include "archive/bz_block_cuts.h"

#include "archive/bz_crc.h"

namespace tarnvel {

void BzBlockCutter::Feed(const unsigned char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // The full check comes before the byte is taken: the pending run moves to the next block.
    if (coded_bytes_ >= kBzBlockLimit) CloseBlock(run_start_);
    const int byte = bytes[i];
    if (byte == run_byte_ && run_length_ < 255) {
      ++run_length_;
    } else {
      if (run_byte_ >= 0) WritePendingRun();
      run_byte_ = byte;
      run_length_ = 1;
      run_start_ = offset_ + static_cast<int64_t>(i);
    }
  }
  offset_ += static_cast<int64_t>(count);
}

void BzBlockCutter::Finish() {
  if (run_byte_ < 0) return;
  // BZ_RUN closes a block that is full when its input runs out, before BZ_FINISH comes.
  if (coded_bytes_ >= kBzBlockLimit) CloseBlock(run_start_);
  WritePendingRun();
  run_byte_ = -1;
  CloseBlock(offset_);
}

std::vector<BzBlockExtent> BzBlockCutter::TakeBlocks() {
  std::vector<BzBlockExtent> blocks;
  blocks.swap(completed_);
  return blocks;
}

void BzBlockCutter::WritePendingRun() {
  coded_bytes_ += run_length_ < 4 ? run_length_ : 5;
  for (int i = 0; i < run_length_; ++i) block_crc_ = UpdateBzCrc(block_crc_, run_byte_);
}

void BzBlockCutter::CloseBlock(int64_t end) {
  completed_.push_back({block_start_, end - block_start_, ~block_crc_});
  block_start_ = end;
  coded_bytes_ = 0;
  block_crc_ = 0xffffffffu;
}

std::vector<int64_t> BzBlockStarts(std::string_view input) {
  BzBlockCutter cutter;
  cutter.Feed(reinterpret_cast<const unsigned char*>(input.data()), input.size());
  cutter.Finish();
  std::vector<int64_t> starts;
  for (const BzBlockExtent& block : cutter.TakeBlocks()) starts.push_back(block.start);
  return starts;
}

}  // namespace tarnvel
