// The 264-byte schedule record: layout, byte-exact round trip, and the profile field's rules.

#include <gtest/gtest.h>

#include "config/settings.h"

namespace tarnvel {
namespace {

// A blank entry serializes as a day of -1, which is four 0xFF bytes in 32-bit two's complement,
// followed by 260 zero bytes. The schedule editor tests compare unticked rows against this value.
TEST(DayEntry, BlankEntryIsMinusOneThenZeros) {
  const auto bytes = DayEntry::Blank().ToBytes();
  ASSERT_EQ(bytes.size(), 264u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(bytes[i], 0xFF) << i;
  for (size_t i = 4; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;
}

// Layout traced: day 0x01020304 is written little-endian, so byte 0 is 0x04. Bytes 4 to 6 hold
// hour, minute and upload, and byte 7 is the profile length, 8 for "/p/x.tvp". The text starts at
// byte 8, and every byte after it through 263 must be zero.
TEST(DayEntry, FieldsSitAtTheirOffsets) {
  DayEntry entry;
  entry.day = 0x01020304;
  entry.hour = 23;
  entry.minute = 59;
  entry.upload = 1;
  entry.profile = "/p/x.tvp";
  const auto bytes = entry.ToBytes();
  EXPECT_EQ(bytes[0], 0x04);
  EXPECT_EQ(bytes[1], 0x03);
  EXPECT_EQ(bytes[2], 0x02);
  EXPECT_EQ(bytes[3], 0x01);
  EXPECT_EQ(bytes[4], 23);
  EXPECT_EQ(bytes[5], 59);
  EXPECT_EQ(bytes[6], 1);
  EXPECT_EQ(bytes[7], 8);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[8]), 8), "/p/x.tvp");
  for (size_t i = 16; i < 264; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

// Bytes are filled with i*7+3 so neighbouring positions differ. A length byte of 5 puts the
// profile in bytes 8 to 12, yet ToBytes must give back bytes 13 to 262 unchanged too, so the entry
// carries the unused text bytes along. Byte 263 lands in reserved.
TEST(DayEntry, BytesRoundTripIncludingWhatFollowsTheProfileText) {
  std::array<uint8_t, 264> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  bytes[7] = 5;  // a five-character profile followed by left-over bytes
  const DayEntry entry = DayEntry::FromBytes(bytes.data());
  EXPECT_EQ(entry.profile, std::string(reinterpret_cast<const char*>(&bytes[8]), 5));
  EXPECT_EQ(entry.hour, bytes[4]);
  EXPECT_EQ(entry.reserved, bytes[263]);
  EXPECT_EQ(entry.ToBytes(), bytes);
}

// The length byte caps at 255, so a 300-character profile fills bytes 8 through 262 (8+254 is its
// last character) and stops before the reserved byte at 263.
TEST(DayEntry, ProfileLongerThanTheFieldIsCutTo255) {
  DayEntry entry;
  entry.profile = std::string(300, 'q');
  const auto bytes = entry.ToBytes();
  EXPECT_EQ(bytes[7], 255);
  EXPECT_EQ(bytes[8 + 254], 'q');
  EXPECT_EQ(bytes[263], 0);  // the reserved byte is not overrun
  EXPECT_EQ(DayEntry::FromBytes(bytes.data()).profile, std::string(255, 'q'));
}

}  // namespace
}  // namespace tarnvel
