#include "archive/bz_block_cuts.h"

#include <gtest/gtest.h>

#include "archive/bz_test_inputs.h"

namespace tarnvel {
namespace {

using testing::OneThreadStream;
using testing::RunAroundBoundary;
using testing::RunFreeNoise;

// The block CRCs in a whole stream, found by the block magic at any bit position (compressed
// data matching all 48 bits by chance is not a concern at these sizes).
std::vector<uint32_t> BlockCrcsIn(const std::string& stream) {
  constexpr uint64_t kMagic = 0x314159265359;
  std::vector<uint32_t> crcs;
  uint64_t window = 0;
  const int64_t total_bits = static_cast<int64_t>(stream.size()) * 8;
  auto bit = [&](int64_t at) {
    return (static_cast<unsigned char>(stream[at / 8]) >> (7 - at % 8)) & 1u;
  };
  for (int64_t at = 0; at < total_bits; ++at) {
    window = ((window << 1) | bit(at)) & ((uint64_t{1} << 48) - 1);
    if (window != kMagic || at + 32 >= total_bits) continue;
    uint32_t crc = 0;
    for (int64_t i = at + 1; i <= at + 32; ++i) crc = (crc << 1) | bit(i);
    crcs.push_back(crc);
  }
  return crcs;
}

std::vector<BzBlockExtent> BlocksOf(const std::string& input) {
  BzBlockCutter cutter;
  cutter.Feed(reinterpret_cast<const unsigned char*>(input.data()), input.size());
  cutter.Finish();
  return cutter.TakeBlocks();
}

struct CutCase {
  const char* name;
  std::string input;
};

// A run of 1..1000 bytes starting a few coded bytes before, at, and after the end of the first
// block, with and without bytes after it; sampled from the full table to keep the test quick.
std::vector<CutCase> CutCases() {
  std::vector<CutCase> cases = {
      {"empty", ""},
      {"one byte", "a"},
      {"ends on a full block", RunFreeNoise(kBzBlockLimit + 1)},
      {"zeros over two blocks", std::string(47'000'000, '\0')},
  };
  const struct {
    int64_t shift;
    size_t length;
    bool tail;
  } runs[] = {{1, 1, true},     {0, 1, false},     {0, 2, true},    {-1, 3, true},
              {-2, 4, true},    {-3, 4, false},    {-4, 5, true},   {-1, 255, true},
              {-3, 256, true},  {-5, 259, false},  {-2, 510, true}, {-4, 1000, true},
              {0, 1000, false}, {-400, 1000, true}};
  for (const auto& run : runs) {
    cases.push_back({"run", RunAroundBoundary(run.shift, run.length, run.tail ? "yz" : "")});
  }
  return cases;
}

TEST(BzBlockCutter, FindsTheBlocksLibbz2Writes) {
  for (const CutCase& test : CutCases()) {
    SCOPED_TRACE(std::string(test.name) + ", " + std::to_string(test.input.size()) + " bytes");
    const std::vector<BzBlockExtent> blocks = BlocksOf(test.input);
    std::vector<uint32_t> crcs;
    int64_t next_start = 0;
    for (const BzBlockExtent& block : blocks) {
      EXPECT_EQ(block.start, next_start);
      EXPECT_GT(block.size, 0);
      next_start = block.start + block.size;
      crcs.push_back(block.crc);
    }
    EXPECT_EQ(next_start, static_cast<int64_t>(test.input.size()));
    EXPECT_EQ(crcs, BlockCrcsIn(OneThreadStream(test.input)));
  }
}

TEST(BzBlockCutter, InputEndingOnAFullBlockGetsALastBlockOfItsPendingRun) {
  // The last byte is still a pending run when the block fills, so it forms a block alone.
  const std::vector<int64_t> expected = {0, kBzBlockLimit};
  EXPECT_EQ(BzBlockStarts(RunFreeNoise(kBzBlockLimit + 1)), expected);
  EXPECT_EQ(BzBlockStarts(RunFreeNoise(kBzBlockLimit)), std::vector<int64_t>{0});
  EXPECT_EQ(BzBlockStarts(""), std::vector<int64_t>{});
}

TEST(BzBlockCutter, FindsTheSameBlocksWhateverSlicesTheInputComesIn) {
  const std::string input = RunAroundBoundary(-3, 1000, "yz") + RunAroundBoundary(-1, 300, "");
  const std::vector<BzBlockExtent> whole = BlocksOf(input);
  ASSERT_EQ(whole.size(), 3u);
  for (const size_t slice : {size_t{1}, size_t{7}, size_t{65536}, size_t{1} << 20}) {
    BzBlockCutter cutter;
    std::vector<BzBlockExtent> sliced;
    for (size_t at = 0; at < input.size(); at += slice) {
      cutter.Feed(reinterpret_cast<const unsigned char*>(input.data()) + at,
                  std::min(slice, input.size() - at));
      for (const BzBlockExtent& block : cutter.TakeBlocks()) sliced.push_back(block);
    }
    cutter.Finish();
    for (const BzBlockExtent& block : cutter.TakeBlocks()) sliced.push_back(block);
    ASSERT_EQ(sliced.size(), whole.size()) << slice;
    for (size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(sliced[i].start, whole[i].start) << slice;
      EXPECT_EQ(sliced[i].size, whole[i].size) << slice;
      EXPECT_EQ(sliced[i].crc, whole[i].crc) << slice;
    }
  }
}

}  // namespace
}  // namespace tarnvel
