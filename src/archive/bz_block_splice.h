#pragma once
// Joins blocks coded as separate bzip2 streams into one stream, bit by bit. A bzip2 stream is
// the header "BZh9", its blocks (each opening with the 48-bit magic 0x314159265359 and its
// 32-bit block CRC, and not aligned to bytes), the 48-bit end magic 0x177245385090, the
// combined CRC (for each block: rotate left by one, xor the block CRC) and zero bits up to a
// byte. Since a block's coding depends only on its own input bytes, a stream made of the
// blocks of one-block streams is the stream libbz2 writes for their input in one go.
//
// ExtractSingleBlock throws EBZCompressionError when its input is not a one-block stream of
// block size 9.

#include <cstdint>
#include <string_view>

#include "platform/stream.h"

namespace tarnvel {

// The bits of one coded block: from its magic to the last bit before the end magic.
struct BzCodedBlock {
  std::string_view bytes;  // starts on the block magic; the last byte may hold extra bits
  int64_t bit_count = 0;
  uint32_t crc = 0;
};

// The block of a complete bzip2 stream that holds exactly one; bytes views into stream.
BzCodedBlock ExtractSingleBlock(std::string_view stream);

// Writes one stream to destination: the header at once, each appended block as its whole
// bytes are complete, the end on Finish().
class BzBlockSplicer {
 public:
  explicit BzBlockSplicer(Stream& destination);

  void Append(const BzCodedBlock& block);
  void Finish();

 private:
  void PutBits(uint64_t value, int count);  // count <= 32
  void WriteWholeBytes();

  Stream& destination_;
  std::string staged_;  // whole bytes not yet written
  uint64_t bits_ = 0;   // bits not yet forming a whole byte, right-aligned
  int bit_count_ = 0;
  uint32_t combined_crc_ = 0;
};

}  // namespace tarnvel
