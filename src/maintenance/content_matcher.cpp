/*
 * Finds a text in content fed in pieces. Each Feed first searches the carried tail joined to the
 * start of the new piece, then the piece alone, and then keeps the last length-1 bytes as the new
 * carry. An empty text is never found.
 */
#include "maintenance/content_matcher.h"

#include <string.h>

#include <algorithm>

namespace tarnvel {

ContentMatcher::ContentMatcher(std::string text) : text_(std::move(text)) {
  carry_.reserve(text_.size());
  window_.reserve(2 * text_.size());
}

void ContentMatcher::Reset() {
  carry_.clear();
  found_ = false;
}

bool ContentMatcher::Feed(const char* data, size_t count) {
  if (found_ || count == 0 || text_.empty()) return found_;
  // Example: for a 4-byte text keep is 3; a match split as "ab" | "cd" is found in the window
  // "abcd".
  const size_t keep = text_.size() - 1;
  if (!carry_.empty()) {
    // A match that starts in the carried bytes ends within the first (length - 1) new ones.
    window_.assign(carry_);
    window_.append(data, std::min(count, keep));
    if (::memmem(window_.data(), window_.size(), text_.data(), text_.size()) != nullptr) {
      found_ = true;
      return true;
    }
  }
  if (::memmem(data, count, text_.data(), text_.size()) != nullptr) {
    found_ = true;
    return true;
  }
  if (count >= keep) {
    carry_.assign(data + count - keep, keep);
  } else {
    // Short pieces build up in the carry, trimmed to the last keep bytes.
    carry_.append(data, count);
    if (carry_.size() > keep) carry_.erase(0, carry_.size() - keep);
  }
  return false;
}

}  // namespace tarnvel
