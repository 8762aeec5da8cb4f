/*
 * Consumes named options from the word list in place, so each Take call shrinks it and Positional
 * treats whatever is left as the command's own words; every option must be taken before Positional
 * is called.
 */
#include "cli/arguments.h"

#include <charconv>

namespace tarnvel::cli {

bool Arguments::TakeFlag(const std::string& name) {
  bool found = false;
  for (auto it = words_.begin(); it != words_.end();) {
    if (*it == name) {
      // Every occurrence is removed, so a repeated flag leaves no stray word behind for
      // Positional.
      it = words_.erase(it);
      found = true;
    } else {
      ++it;
    }
  }
  return found;
}

std::optional<std::string> Arguments::TakeOption(const std::string& name) {
  auto all = TakeAll(name);
  if (all.empty()) return std::nullopt;
  // TakeAll removes every pair, so "--target a --target b" yields "b" and leaves neither pair in
  // the list.
  return all.back();
}

std::vector<std::string> Arguments::TakeAll(const std::string& name) {
  std::vector<std::string> values;
  for (size_t i = 0; i < words_.size();) {
    if (words_[i] == name) {
      // A name as the last word has no value; otherwise the next word is taken as the value even
      // when it starts with "--".
      if (i + 1 >= words_.size()) throw UsageError(name + " needs a value");
      values.push_back(words_[i + 1]);
      words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(i),
                   words_.begin() + static_cast<std::ptrdiff_t>(i + 2));
    } else {
      ++i;
    }
  }
  return values;
}

std::optional<std::pair<std::string, std::string>> Arguments::TakePair(const std::string& name) {
  for (size_t i = 0; i < words_.size(); ++i) {
    if (words_[i] != name) continue;
    // Only the first occurrence is taken; a repeat stays in the list, and Positional then rejects
    // it as an unknown option.
    if (i + 2 >= words_.size()) throw UsageError(name + " needs two values");
    std::pair<std::string, std::string> pair{words_[i + 1], words_[i + 2]};
    words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(i),
                 words_.begin() + static_cast<std::ptrdiff_t>(i + 3));
    return pair;
  }
  return std::nullopt;
}

std::vector<std::string> Arguments::Positional() const {
  for (const auto& word : words_) {
    // A bare "--" or a single-dash word passes as positional.
    if (word.size() > 2 && word.compare(0, 2, "--") == 0) {
      throw UsageError("unknown option " + word);
    }
  }
  return words_;
}

std::vector<std::string> Arguments::Positional(size_t count) const {
  auto words = Positional();
  if (words.size() != count) {
    throw UsageError("expected " + std::to_string(count) + " argument(s), got " +
                     std::to_string(words.size()));
  }
  return words;
}

int32_t ParseInteger(const std::string& text, const std::string& what) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars fails on a value outside the int32_t range and on a leading "+"; end must also
  // reach the text's end, so "12x" fails.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw UsageError(what + " must be a whole number: " + text);
  }
  return value;
}

}  // namespace tarnvel::cli
