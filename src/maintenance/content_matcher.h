#pragma once
// The content match of Find in Files: does a text occur, byte for byte and case-sensitive,
// in a file's content? The content arrives in pieces as it is decompressed, so a match may
// straddle two pieces; only the last (length - 1) bytes are kept between pieces, never the
// whole file.

#include <cstddef>
#include <string>

namespace tarnvel {

class ContentMatcher {
 public:
  // text must not be empty.
  explicit ContentMatcher(std::string text);

  // Takes the next piece of content; true once the text has been found (later pieces are
  // then ignored).
  bool Feed(const char* data, size_t count);
  bool found() const { return found_; }
  // Forgets everything fed, for the next file.
  void Reset();

 private:
  std::string text_;
  std::string carry_;  // the content's last bytes, fewer than the text's length
  std::string window_;
  bool found_ = false;
};

}  // namespace tarnvel
