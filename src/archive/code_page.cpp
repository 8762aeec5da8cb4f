/*
 * Decides whether a stored name is UTF-8 and, when it is not, converts it from Windows-1252 to
 * UTF-8 one byte at a time.
 */
#include "archive/code_page.h"

#include <cstdint>

#include "core/utf8.h"

namespace tarnvel {

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    // ASCII bytes pass alone; any other byte must start a sequence Utf8SequenceLength accepts, and
    // a length of 0 rejects the whole text.
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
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

// Code points reaching here are at most 0xFFFF (a table entry or a single byte), so three UTF-8
// bytes always suffice; 0xE9 gives 0xC3 0xA9.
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
      // Bytes below 0x80 and from 0xA0 up have the same code point in Windows-1252 as in Unicode,
      // so the byte value is encoded directly.
      AppendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace tarnvel
