#pragma once
// Packed MS-DOS date-times: the date in the high 16 bits (years since 1980 << 9 | month << 5
// | day), the time in the low 16 bits (hour << 11 | minute << 5 | seconds / 2), in local time.
// -1 stands for "no time": unreadable, or outside 1980..2107.

#include <cstdint>
#include <ctime>
#include <string>

namespace tarnvel {

struct CivilTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

int32_t PackDosTime(const CivilTime& time);  // -1 outside 1980..2107
// Unpacks a value; false for -1 or a value whose fields are no real date.
bool UnpackDosTime(int32_t value, CivilTime* time);

int32_t DosTimeFromUnix(std::time_t seconds);  // local time
std::time_t UnixFromDosTime(int32_t value);     // -1 when value is no real date

// Last-write time of path as a packed value, or -1.
int32_t FileDosTime(const std::string& path);
// Sets the last-write time; false when value is -1, no real date, or the change fails.
bool SetFileDosTime(const std::string& path, int32_t value);

}  // namespace tarnvel
