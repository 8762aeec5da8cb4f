/*
 * Converts one schedule row to and from its fixed 264-byte record: a 32-bit day stored lowest byte
 * first, then the hour, minute and upload bytes, then a 256-byte profile field that starts with a
 * length byte, and a reserved byte last. ToBytes lays the kept profile_field under the text, so a
 * record that FromBytes read comes back byte for byte.
 */
#include "config/settings.h"

#include <algorithm>
#include <cstring>

namespace tarnvel {

namespace {
constexpr size_t kDayOffset = 0;
// The day fills bytes 0 to 3, so the hour starts at 4, and 7 + 1 + 255 = 263 puts the reserved
// byte last, at kRecordSize - 1.
constexpr size_t kHourOffset = 4;
constexpr size_t kMinuteOffset = 5;
constexpr size_t kUploadOffset = 6;
constexpr size_t kProfileOffset = 7;  // length byte, then up to 255 characters
constexpr size_t kReservedOffset = 263;
}  // namespace

std::array<uint8_t, DayEntry::kRecordSize> DayEntry::ToBytes() const {
  std::array<uint8_t, kRecordSize> bytes{};
  const auto day_bits = static_cast<uint32_t>(day);
  // Lowest byte first: day -1 is written as four 0xFF bytes, and Sunday's 0 as four zero bytes.
  for (size_t i = 0; i < 4; ++i) bytes[kDayOffset + i] = static_cast<uint8_t>(day_bits >> (8 * i));
  bytes[kHourOffset] = hour;
  bytes[kMinuteOffset] = minute;
  bytes[kUploadOffset] = upload;
  // The field as read keeps whatever followed the text; the text and its length go on top.
  std::copy(profile_field.begin(), profile_field.end(), bytes.begin() + kProfileOffset);
  // The length must fit the single length byte, so a 300-byte profile is stored as its first 255
  // bytes.
  const size_t length = std::min(profile.size(), kMaxProfileLength);
  bytes[kProfileOffset] = static_cast<uint8_t>(length);
  std::memcpy(bytes.data() + kProfileOffset + 1, profile.data(), length);
  bytes[kReservedOffset] = reserved;
  return bytes;
}

DayEntry DayEntry::FromBytes(const uint8_t* bytes) {
  DayEntry entry;
  uint32_t day_bits = 0;
  // Rebuilds the day from the lowest byte upward; the cast back to int32_t turns four 0xFF bytes
  // into -1 again.
  for (size_t i = 0; i < 4; ++i) day_bits |= static_cast<uint32_t>(bytes[kDayOffset + i]) << (8 * i);
  entry.day = static_cast<int32_t>(day_bits);
  entry.hour = bytes[kHourOffset];
  entry.minute = bytes[kMinuteOffset];
  entry.upload = bytes[kUploadOffset];
  std::copy(bytes + kProfileOffset, bytes + kProfileOffset + entry.profile_field.size(),
            entry.profile_field.begin());
  // Only the length byte bounds the text. At most 255 bytes keeps the read inside the field, and
  // bytes must point at kRecordSize readable bytes.
  const size_t length = bytes[kProfileOffset];
  entry.profile.assign(reinterpret_cast<const char*>(bytes) + kProfileOffset + 1, length);
  entry.reserved = bytes[kReservedOffset];
  return entry;
}

}  // namespace tarnvel
