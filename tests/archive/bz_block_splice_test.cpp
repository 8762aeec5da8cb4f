/*
 * Checks that coding each block cut by BzBlockCutter as a stream of its own, taking its one block
 * out with ExtractSingleBlock and joining the blocks through BzBlockSplicer gives the same bytes
 * as one stream over the whole input. It also checks that ExtractSingleBlock throws
 * EBZCompressionError for a stream with no block, one with several blocks, one cut short, or one
 * whose header names another block size.
 */
#include "archive/bz_block_splice.h"

#include <gtest/gtest.h>

#include "archive/bz_errors.h"
#include "archive/bz_test_inputs.h"

namespace tarnvel {
namespace {

using testing::OneThreadStream;
using testing::RunAroundBoundary;
using testing::Text;

// Each block's input coded as a stream of its own, then spliced.
std::string SplicedStream(const std::string& input) {
  MemoryStream out;
  BzBlockSplicer splicer(out);
  BzBlockCutter cutter;
  cutter.Feed(reinterpret_cast<const unsigned char*>(input.data()), input.size());
  cutter.Finish();
  // The cutter hands blocks back in input order, starting from offset 0 with no gaps, so appending
  // them in this loop keeps the order a single stream would have.
  for (const BzBlockExtent& block : cutter.TakeBlocks()) {
    const std::string piece = OneThreadStream(input.substr(block.start, block.size));
    splicer.Append(ExtractSingleBlock(piece));
  }
  splicer.Finish();
  return out.bytes();
}

TEST(BzBlockSplicer, SplicedBlocksAreTheOneThreadStream) {
  const std::string inputs[] = {"", "a", Text(2'000'000),
                                RunAroundBoundary(-2, 700, "yz") + Text(1000)};
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.size());
    EXPECT_EQ(SplicedStream(input), OneThreadStream(input));
  }
}

TEST(BzBlockSplicer, ExtractSingleBlockRefusesOtherStreams) {
  const std::string one_block = OneThreadStream(Text(5000));
  const std::string not_one_block[] = {
      OneThreadStream(""),                        // no block
      OneThreadStream(Text(2'000'000)),           // three blocks
      one_block.substr(0, one_block.size() - 3),  // cut short
      "BZh1" + one_block.substr(4),               // another block size
  };
  for (const std::string& stream : not_one_block) {
    EXPECT_THROW(ExtractSingleBlock(stream), EBZCompressionError) << stream.size();
  }
  EXPECT_NO_THROW(ExtractSingleBlock(one_block));
}

}  // namespace
}  // namespace tarnvel
