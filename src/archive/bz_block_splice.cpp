/*
 * Takes the one block out of a one-block bzip2 stream by reading bits at any position, and writes
 * such blocks back to back into a new stream. BzBlockSplicer keeps whole bytes in staged_ and
 * leftover bits in bits_, so each block starts right after the last bit of the one before. The
 * combined CRC grows with each Append. Finish() closes the stream and belongs after the last
 * Append.
 */
#include "archive/bz_block_splice.h"

#include "archive/bz_errors.h"

namespace tarnvel {

namespace {

constexpr uint64_t kBlockMagic = 0x314159265359;
constexpr uint64_t kEndMagic = 0x177245385090;
constexpr int kHeaderBits = 32;          // "BZh9"
constexpr int kEndBits = 48 + 32;        // end magic and combined CRC
constexpr int kBlockHeadBits = 48 + 32;  // block magic and block CRC

// count (<= 57) bits of bytes starting at bit position, most significant first.
uint64_t BitsAt(std::string_view bytes, int64_t position, int count) {
  uint64_t value = 0;
  // Collects every byte the range touches into value, shifts off the bits after the range and
  // masks off those before it; for example, position 3 and count 6 read bytes 0 and 1 and shift
  // right by 16 - 9 = 7.
  const int64_t first = position / 8;
  const int64_t last = (position + count - 1) / 8;
  for (int64_t i = first; i <= last; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  const int64_t trailing = (last + 1) * 8 - (position + count);
  return (value >> trailing) & ((uint64_t{1} << count) - 1);
}

void CheckSingleBlock(bool condition) {
  if (!condition) throw EBZCompressionError("Not a one-block bzip2 stream");
}

}  // namespace

BzCodedBlock ExtractSingleBlock(std::string_view stream) {
  const int64_t total_bits = static_cast<int64_t>(stream.size()) * 8;
  // The length test asks for at least 32 + 80 + 80 bits, that is 24 bytes, before any bits are
  // read.
  CheckSingleBlock(stream.substr(0, 4) == "BZh9" &&
                   total_bits >= kHeaderBits + kBlockHeadBits + kEndBits &&
                   BitsAt(stream, kHeaderBits, 48) == kBlockMagic);
  const auto crc = static_cast<uint32_t>(BitsAt(stream, kHeaderBits + 48, 32));
  // The padding is 0..7 zero bits; the end magic does not match itself shifted by less than a
  // byte, and with one block the combined CRC equals the block CRC.
  for (int padding = 0; padding < 8; ++padding) {
    // end is where the end magic would begin if the stream closes with padding zero bits.
    const int64_t end = total_bits - padding - kEndBits;
    if (end < kHeaderBits + kBlockHeadBits) break;
    if (BitsAt(stream, end, 48) == kEndMagic && BitsAt(stream, end + 48, 32) == crc &&
        (padding == 0 || BitsAt(stream, total_bits - padding, padding) == 0)) {
      // Rounding end up to a whole byte keeps the block's last, partial byte; bit_count counts
      // from the block magic, so the header's 32 bits come off.
      const std::string_view bytes = stream.substr(4, static_cast<size_t>((end + 7) / 8 - 4));
      return {bytes, end - kHeaderBits, crc};
    }
  }
  CheckSingleBlock(false);
  return {};
}

BzBlockSplicer::BzBlockSplicer(Stream& destination) : destination_(destination) {
  staged_ = "BZh9";
  WriteWholeBytes();
}

void BzBlockSplicer::Append(const BzCodedBlock& block) {
  const int64_t whole_bytes = block.bit_count / 8;
  // While the output sits on a byte boundary, whole bytes are copied as they are; otherwise each
  // byte is shifted in through PutBits.
  if (bit_count_ == 0) {
    staged_.append(block.bytes.data(), static_cast<size_t>(whole_bytes));
  } else {
    staged_.reserve(staged_.size() + static_cast<size_t>(whole_bytes) + 1);
    for (int64_t i = 0; i < whole_bytes; ++i)
      PutBits(static_cast<unsigned char>(block.bytes[i]), 8);
  }
  // The tail bits are the top bits of the last byte; for example, bit_count 1003 gives 125 whole
  // bytes, and the top 3 bits of byte 125 come next.
  const int tail_bits = static_cast<int>(block.bit_count % 8);
  if (tail_bits > 0) {
    PutBits(static_cast<unsigned char>(block.bytes[whole_bytes]) >> (8 - tail_bits), tail_bits);
  }
  combined_crc_ = ((combined_crc_ << 1) | (combined_crc_ >> 31)) ^ block.crc;
  WriteWholeBytes();
}

void BzBlockSplicer::Finish() {
  // The 48-bit end magic goes in two parts because PutBits takes at most 32 bits at a time.
  PutBits(kEndMagic >> 16, 32);
  PutBits(kEndMagic & 0xffff, 16);
  PutBits(combined_crc_, 32);
  // Zero bits fill the last byte so the stream ends on a byte boundary.
  if (bit_count_ > 0) PutBits(0, 8 - bit_count_);
  WriteWholeBytes();
}

void BzBlockSplicer::PutBits(uint64_t value, int count) {
  // At most 7 bits are left over, and 32 new ones join them, so bits_ cannot overflow.
  bits_ = (bits_ << count) | value;
  bit_count_ += count;
  while (bit_count_ >= 8) {
    bit_count_ -= 8;
    staged_.push_back(static_cast<char>(bits_ >> bit_count_));
  }
  // Keeps only the bits not yet moved into staged_.
  bits_ &= (uint64_t{1} << bit_count_) - 1;
}

void BzBlockSplicer::WriteWholeBytes() {
  if (!staged_.empty())
    destination_.WriteBuffer(staged_.data(), static_cast<int32_t>(staged_.size()));
  staged_.clear();
}

}  // namespace tarnvel
