/*
 * Converts between packed DOS date-times, calendar fields and Unix seconds, all in local time, and
 * reads or sets a file's modification time through them; -1 marks failure at every step.
 */
#include "platform/dos_time.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/file_calls.h"

namespace tarnvel {

int32_t PackDosTime(const CivilTime& t) {
  if (t.year < 1980 || t.year > 2107) return -1;
  // Only the year is range-checked here, so out-of-range fields spill into neighbouring bits.
  // Example: 2024-03-15 gives (44 << 9) | (3 << 5) | 15 = 22639.
  const uint32_t date = static_cast<uint32_t>(((t.year - 1980) << 9) | (t.month << 5) | t.day);
  // Seconds are halved, so an odd second is lost: 10:30:21 packs as (10 << 11) | (30 << 5) | 10 =
  // 21450 and unpacks as 10:30:20.
  const uint32_t time = static_cast<uint32_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2));
  const uint32_t packed = (date << 16) | time;
  // Years from 2044 on set the top bit; such values are negative as signed 32-bit numbers and
  // -1 itself (2107-15-31 31:63:62) is no real date, so it never collides.
  return static_cast<int32_t>(packed);
}

bool UnpackDosTime(int32_t value, CivilTime* t) {
  if (value == -1) return false;
  const uint32_t packed = static_cast<uint32_t>(value);
  const uint32_t date = packed >> 16;
  const uint32_t time = packed & 0xFFFF;
  CivilTime result;
  result.year = static_cast<int>((date >> 9) & 0x7F) + 1980;
  result.month = static_cast<int>((date >> 5) & 0x0F);
  result.day = static_cast<int>(date & 0x1F);
  result.hour = static_cast<int>((time >> 11) & 0x1F);
  result.minute = static_cast<int>((time >> 5) & 0x3F);
  result.second = static_cast<int>(time & 0x1F) * 2;
  // Fields are masked to their bit widths, so values like month 13 or minute 60 only surface here,
  // and such a value is rejected rather than returned.
  if (result.month < 1 || result.month > 12 || result.day < 1 || result.day > 31 ||
      result.hour > 23 || result.minute > 59 || result.second > 59) {
    return false;
  }
  *t = result;
  return true;
}

int32_t DosTimeFromUnix(std::time_t seconds) {
  std::tm local {};
  if (localtime_r(&seconds, &local) == nullptr) return -1;
  return PackDosTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec});
}

std::time_t UnixFromDosTime(int32_t value) {
  CivilTime t;
  if (!UnpackDosTime(value, &t)) return -1;
  std::tm local {};
  local.tm_year = t.year - 1900;
  local.tm_mon = t.month - 1;
  local.tm_mday = t.day;
  local.tm_hour = t.hour;
  local.tm_min = t.minute;
  local.tm_sec = t.second;
  // A negative tm_isdst lets mktime decide whether summer time applies on that date.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

int32_t FileDosTime(const std::string& path) {
  struct stat st {};
  if (FileCalls::Current().Stat(path, &st) != 0) return -1;
  return DosTimeFromUnix(st.st_mtime);
}

bool SetFileDosTime(const std::string& path, int32_t value) {
  const std::time_t seconds = UnixFromDosTime(value);
  if (seconds == -1) return false;
  struct timespec times[2];
  // With UTIME_OMIT in tv_nsec, tv_sec is ignored.
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // leave the access time
  times[1].tv_sec = seconds;
  times[1].tv_nsec = 0;
  return FileCalls::Current().SetTimes(path, times) == 0;
}

}  // namespace tarnvel
