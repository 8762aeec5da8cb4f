#include "ftp/folder_listing.h"

#include <array>
#include <cctype>
#include <string_view>

namespace tarnvel {

namespace {

struct Token {
  std::string_view text;
  size_t end = 0;  // position after the token in its line
};

std::vector<Token> Tokens(const std::string& line) {
  std::vector<Token> tokens;
  size_t position = 0;
  while (position < line.size()) {
    while (position < line.size() && line[position] == ' ') ++position;
    const size_t start = position;
    while (position < line.size() && line[position] != ' ') ++position;
    if (position > start)
      tokens.push_back({std::string_view(line).substr(start, position - start), position});
  }
  return tokens;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool IsMonth(std::string_view text) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (const auto month : kMonths) {
    if (text == month) return true;
  }
  return false;
}

bool IsDay(std::string_view text) { return text.size() <= 2 && AllDigits(text); }

// "16:42" for recent entries, "2025" for older ones.
bool IsTimeOrYear(std::string_view text) {
  if (text.size() == 4 && AllDigits(text)) return true;
  const auto colon = text.find(':');
  return colon != std::string_view::npos && AllDigits(text.substr(0, colon)) &&
         AllDigits(text.substr(colon + 1));
}

}  // namespace

std::optional<std::string> SubfolderName(const std::string& line) {
  if (line.size() < 10 || line[0] != 'd' || line[9] != 'x') return std::nullopt;
  // The name column does not start at a fixed position: owner, group and size are padded to
  // widths that differ between servers. It starts one blank after the modification time,
  // which follows the permissions, link count, owner and size columns.
  const auto tokens = Tokens(line);
  constexpr size_t kFirstDateColumn = 3;
  for (size_t i = kFirstDateColumn; i + 3 < tokens.size(); ++i) {
    if (IsMonth(tokens[i].text) && IsDay(tokens[i + 1].text) && IsTimeOrYear(tokens[i + 2].text)) {
      const size_t name_start = tokens[i + 2].end + 1;
      if (name_start >= line.size()) return std::nullopt;
      return line.substr(name_start);
    }
  }
  return std::nullopt;
}

std::vector<std::string> SubfolderNames(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const auto& line : lines) {
    if (auto name = SubfolderName(line)) names.push_back(std::move(*name));
  }
  return names;
}

}  // namespace tarnvel
