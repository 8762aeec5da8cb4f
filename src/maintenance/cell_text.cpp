#include "maintenance/cell_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "platform/dos_time.h"

namespace tarnvel {

bool IsWindowsStylePath(std::string_view path) {
  if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') {
    const char drive = path[0];
    if ((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) return true;
  }
  return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

size_t FileNameStart(std::string_view path) {
  const size_t last = IsWindowsStylePath(path) ? path.find_last_of("\\:") : path.find_last_of('/');
  return last == std::string_view::npos ? 0 : last + 1;
}

std::string_view StoredFileName(std::string_view path) { return path.substr(FileNameStart(path)); }

std::string_view StoredFolder(std::string_view path) {
  return path.substr(0, FileNameStart(path));
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int follow = 0;
    uint32_t code = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      follow = 1;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      follow = 2;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      follow = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<size_t>(follow) >= text.size()) return false;
    for (int k = 1; k <= follow; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((follow == 2 && code < 0x800) || (follow == 3 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += static_cast<size_t>(follow) + 1;
  }
  return true;
}

namespace {

// Windows-1252 code points of the bytes 0x80 to 0x9F; the five bytes the code page leaves
// undefined keep their C1 control code point.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string DisplayText(std::string_view stored) {
  if (IsValidUtf8(stored)) return std::string(stored);
  std::string out;
  out.reserve(stored.size() * 2);
  for (const char ch : stored) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c <= 0x9F) {
      AppendUtf8(out, kCp1252High[c - 0x80]);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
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
  const int days = time->month == 2 && !leap ? 28 : kDays[time->month - 1];
  return time->day <= days;
}

}  // namespace

std::string DateTimeText(int32_t packed) {
  CivilTime t;
  if (!RealCivilTime(packed, &t)) return {};
  char text[32];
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
  return ((((static_cast<int64_t>(t.year) * 13 + t.month) * 32 + t.day) * 24 + t.hour) * 60 +
          t.minute) * 60 + t.second;
}

std::string RatioText(double size, double compressed_size) {
  return TwoDecimal(size > 0 ? compressed_size / size * 100 : 0);
}

}  // namespace tarnvel
