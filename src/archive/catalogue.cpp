/*
 * Helpers for the catalogue text. They split it into lines and join lines back with CR LF, tell
 * the generation and its line counts, apply the single-byte XOR that enciphers protected archives'
 * paths and PIN line, and parse numbers strictly. All are free functions with no shared state.
 */
#include "archive/catalogue.h"

#include <charconv>

namespace tarnvel {

int RecordStride(Generation generation) {
  switch (generation) {
    case Generation::k3: return 5;
    case Generation::k2: return 3;
    case Generation::k1: return 2;
  }
  return 2;
}

// Generation 1 has no header, so its catalogue starts with the first record's path line.
int HeaderLines(Generation generation) { return generation == Generation::k1 ? 0 : 3; }

std::vector<std::string> SplitCatalogueLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      // A CR directly followed by LF counts as one line end, so "a\r\nb" splits into "a" and "b",
      // not "a", "" and "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // A final line end adds no empty line: "a\n" gives one line, while "a\n\n" gives "a" and "".
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string JoinCatalogueLines(const std::vector<std::string>& lines) {
  size_t total = 0;
  for (const auto& line : lines) total += line.size() + 2;
  std::string text;
  text.reserve(total);
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

Generation DetectGeneration(const std::vector<std::string>& lines) {
  if (lines.size() < 2) return Generation::k1;
  // Version 3 is tested first, so a line holding both markers counts as generation 3.
  if (lines[1].find(kVersion3Line) != std::string::npos) return Generation::k3;
  if (lines[1].find(kVersion2Line) != std::string::npos) return Generation::k2;
  return Generation::k1;
}

std::string XorText(std::string_view text, int32_t key) {
  const char mask = static_cast<char>(static_cast<uint32_t>(key) & 0xFF);
  std::string result(text);
  for (char& c : result) c = static_cast<char>(c ^ mask);
  return result;
}

bool IsProtectedCompanyLine(std::string_view third_line) { return third_line != kCompanyLine; }

bool PinOpens(std::string_view third_line, int32_t pin) {
  const std::string marker = std::string(" ") + kCompanyLine;
  const size_t at = third_line.find(marker);
  if (at == std::string_view::npos) return false;  // no token, nothing can match
  // Only the text before the first " " plus company marker is deciphered; pin 1234 masks with 0xD2
  // (its low byte), and the result must read exactly "1234".
  return XorText(third_line.substr(0, at), pin) == std::to_string(pin);
}

std::string ProtectedCompanyLine(int32_t pin) {
  return XorText(std::to_string(pin), pin) + " " + kCompanyLine;
}

std::optional<int32_t> ParseCatalogueNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int32_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  // A leading "+", surrounding spaces, trailing characters or a value beyond the int32 range
  // (from_chars then reports result_out_of_range) all give nullopt.
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

}  // namespace tarnvel
