/*
 * Formats the texts of the catalogue view from stored paths, attribute values, packed DOS
 * date-times and sizes. Path splitting chooses its separators by whether the stored path looks
 * like a Windows path. Date text and date keys both reject packed values that are no real calendar
 * date. TwoDecimal picks fixed or scientific form from the exponent of a seven-significant-digit
 * rendering.
 */
#include "maintenance/cell_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "platform/dos_time.h"

namespace tarnvel {

bool IsWindowsStylePath(std::string_view path) {
  // A drive letter, colon and backslash, as in "C:\", or a leading "\\" marks a Windows path.
  if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') {
    const char drive = path[0];
    if ((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) return true;
  }
  return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

size_t FileNameStart(std::string_view path) {
  // Example: in "C:\docs\a.txt" the last "\" is at 7, so the name starts at 8. A path with no
  // separator starts its name at 0 and has an empty folder.
  const size_t last = IsWindowsStylePath(path) ? path.find_last_of("\\:") : path.find_last_of('/');
  return last == std::string_view::npos ? 0 : last + 1;
}

std::string_view StoredFileName(std::string_view path) { return path.substr(FileNameStart(path)); }

std::string_view StoredFolder(std::string_view path) {
  return path.substr(0, FileNameStart(path));
}

const char* AttributeName(int32_t value) {
  switch (value) {
    case 1: return "ReadOnly";
    case 2: return "Hidden";
    case 4: return "SysFile";
    case 8: return "VolumeID";
    case 16: return "Directory";
    case 32: return "Archive";
    default: return "AnyFile";
  }
}

std::string TwoDecimal(double value) {
  if (value == 0) return "0.00";
  // Seven significant digits decide the form, as the classic fixed format does.
  char scientific[64];
  const auto written =
      std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific, 6);
  const std::string_view text(scientific, static_cast<size_t>(written.ptr - scientific));
  const size_t e = text.find('e');
  int exponent = 0;
  const char* exponent_start = text.data() + e + 1;
  if (*exponent_start == '+') ++exponent_start;
  std::from_chars(exponent_start, text.data() + text.size(), exponent);
  // Example: 123456789 renders as "1.234568e+08", exponent 8, so the result is "1.234568E8".
  if (exponent >= 7) {
    // Mantissa without trailing zeros, then "E" and the exponent without a plus sign.
    std::string mantissa(text.substr(0, e));
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
    return mantissa + "E" + std::to_string(exponent);
  }
  // Digits after the point within seven significant digits, at most two of them.
  const int decimals = std::max(0, std::min(2, 6 - exponent));
  char fixed[64];
  const auto end =
      std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed, decimals).ptr;
  std::string result(fixed, end);
  if (decimals == 0) result += ".";
  for (int i = decimals; i < 2; ++i) result += "0";
  return result;
}

namespace {

bool RealCivilTime(int32_t packed, CivilTime* time) {
  if (!UnpackDosTime(packed, time)) return false;
  static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (time->year % 4 == 0 && time->year % 100 != 0) || time->year % 400 == 0;
  // kDays allows 29 February, and this lowers it to 28 outside leap years, so 29/02/2023 and 31/04
  // of any year are rejected.
  const int days = time->month == 2 && !leap ? 28 : kDays[time->month - 1];
  return time->day <= days;
}

}  // namespace

std::string DateTimeText(int32_t packed) {
  CivilTime t;
  if (!RealCivilTime(packed, &t)) return {};
  char text[32];
  // At exactly midnight only the date is shown.
  if (t.hour == 0 && t.minute == 0 && t.second == 0) {
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", t.day, t.month, t.year);
  } else {
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", t.day, t.month, t.year,
                  t.hour, t.minute, t.second);
  }
  return text;
}

int64_t DateTimeKey(int32_t packed) {
  CivilTime t;
  if (!RealCivilTime(packed, &t)) return -1;
  // Each field is scaled past its largest value (13 for months, 32 for days), so a later date-time
  // always gives a larger key; unused gaps do not disturb the order.
  return ((((static_cast<int64_t>(t.year) * 13 + t.month) * 32 + t.day) * 24 + t.hour) * 60 +
          t.minute) * 60 + t.second;
}

std::string RatioText(double size, double compressed_size) {
  // A size of 0 or less shows "0.00" instead of dividing.
  return TwoDecimal(size > 0 ? compressed_size / size * 100 : 0);
}

}  // namespace tarnvel
