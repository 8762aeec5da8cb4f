/*
 * Escapes text for a terminal in one pass per call. Escaped judges each byte of 0x80 or more as
 * part of a whole UTF-8 sequence and every other byte on its own, with a switch that keeps line
 * breaks. EscapedLogLine cuts a log line at the \x0d and \x0a escapes already in it and escapes
 * only the text between them.
 */
#include "core/terminal_text.h"

#include "core/utf8.h"

namespace tarnvel {

namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

bool IsLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Whether text starts with what this escaping writes: "\x" and two lowercase hex digits.
bool ReadsAsEscape(std::string_view text) {
  return text.size() >= 4 && text[0] == '\\' && text[1] == 'x' && IsLowerHexDigit(text[2]) &&
         IsLowerHexDigit(text[3]);
}

std::string Escaped(std::string_view text, bool keep_line_breaks) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      const size_t length = Utf8SequenceLength(text, i);
      // U+0080-U+009F are the two-byte sequences 0xC2 0x80-0x9F.
      const bool c1_control =
          length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
      // A lone 0xFF has length 0 and becomes \xff on its own, while 0xC2 0x85 is a C1 control and
      // both of its bytes are written as \xc2\x85.
      if (length == 0 || c1_control) {
        const size_t count = length == 0 ? 1 : length;
        for (size_t k = 0; k < count; ++k) {
          AppendEscaped(out, static_cast<unsigned char>(text[i + k]));
        }
        i += count;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
      continue;
    }
    // A carriage return counts as a break only when a line feed follows it, so a lone \r is
    // escaped even in a message.
    const bool line_break =
        byte == '\n' || (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
    if ((byte < 0x20 || byte == 0x7F) && !(keep_line_breaks && line_break)) {
      AppendEscaped(out, byte);
    } else if (ReadsAsEscape(text.substr(i))) {
      AppendEscaped(out, byte);
    } else {
      out += static_cast<char>(byte);
    }
    ++i;
  }
  return out;
}

}  // namespace

std::string EscapedForTerminal(std::string_view text) { return Escaped(text, false); }

std::string EscapedMessage(std::string_view text) { return Escaped(text, true); }

// Each found escape is copied as it is, because passing it through EscapedMessage would turn its
// backslash into \x5c. The search resumes one byte after each find.
std::string EscapedLogLine(std::string_view text) {
  std::string out;
  size_t start = 0;
  for (size_t at = text.find("\\x0"); at != std::string_view::npos;
       at = text.find("\\x0", at + 1)) {
    const std::string_view escape = text.substr(at, 4);
    if (escape != "\\x0d" && escape != "\\x0a") continue;
    out += EscapedMessage(text.substr(start, at - start));
    out += escape;
    start = at + escape.size();
  }
  return out + EscapedMessage(text.substr(start));
}

}  // namespace tarnvel
