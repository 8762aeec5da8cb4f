#pragma once
// Where libbz2 at block size 9 ends one block and starts the next, found in one linear pass
// without compressing. libbz2 run-length codes its input first (a run of 4..255 equal bytes
// becomes the 4 bytes and a count byte; a run is written out when a different byte arrives or
// after 255) and, before it takes in the next byte, closes the block once it holds
// kBzBlockLimit coded bytes; the run still pending then opens the next block. Input taken in
// through BZ_RUN, as TBZCompressionStream does, that ends on a full block gets one more cut
// there, so the pending run forms a last block of its own.
//
// Each block also carries the CRC libbz2 stores for it, so a block coded elsewhere can be
// checked against the bytes this pass saw.

#include <cstdint>
#include <string_view>
#include <vector>

namespace tarnvel {

// 100,000 x 9 bytes less the room libbz2 keeps for the pending run and its own counters.
inline constexpr int64_t kBzBlockLimit = 899981;

struct BzBlockExtent {
  int64_t start = 0;  // offset of the block's first input byte
  int64_t size = 0;   // input bytes in the block
  uint32_t crc = 0;   // the block CRC libbz2 writes for these bytes
};

class BzBlockCutter {
 public:
  // Takes the next input bytes; blocks that end in them become available to TakeBlocks().
  void Feed(const unsigned char* bytes, size_t count);
  // Ends the input: the last block (none for empty input) becomes available.
  void Finish();
  // The blocks completed since the last call, in input order.
  std::vector<BzBlockExtent> TakeBlocks();

 private:
  void WritePendingRun();
  void CloseBlock(int64_t end);

  std::vector<BzBlockExtent> completed_;
  int64_t offset_ = 0;  // input bytes taken so far
  int64_t block_start_ = 0;
  int64_t coded_bytes_ = 0;  // run-length-coded bytes in the open block
  uint32_t block_crc_ = 0xffffffffu;
  int run_byte_ = -1;  // -1: no run pending (only before the first byte)
  int run_length_ = 0;
  int64_t run_start_ = 0;
};

// The offsets where libbz2 starts a block when this whole input goes through
// TBZCompressionStream at block size 9: 0 first for non-empty input, nothing for empty input.
std::vector<int64_t> BzBlockStarts(std::string_view input);

}  // namespace tarnvel
