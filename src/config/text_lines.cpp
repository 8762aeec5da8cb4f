/*
 * Reads a whole file within a size limit, and refuses a text holding a line break before it can be
 * written as a line.
 */
#include "config/text_lines.h"

#include "core/error.h"
#include "platform/file_stream.h"

namespace tarnvel {

std::string ReadSmallFile(const std::string& path, int64_t limit) {
  FileStream in(path, FileStream::Mode::kOpenRead);
  const int64_t size = in.Size();
  // Checked before allocating, since the string is sized from the reported file size.
  if (size > limit) {
    throw Error(ErrorKind::kRefused,
                "File \"" + path + "\" is too large (" + std::to_string(size) + " bytes).", path);
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const int32_t piece = in.Read(bytes.data() + got, static_cast<int32_t>(bytes.size() - got));
    if (piece <= 0) break;  // the file shrank while being read: keep what is there
    got += static_cast<size_t>(piece);
  }
  // Trims to what was read; a file that grows meanwhile is read only up to its size at opening.
  bytes.resize(got);
  return bytes;
}

void RequireSingleLine(const std::string& text, const std::string& what) {
  // A lone CR is refused as well as LF, because the reader splits lines at either.
  if (text.find_first_of("\r\n") != std::string::npos) {
    throw Error(ErrorKind::kRefused, what + " cannot hold a line break.");
  }
}

}  // namespace tarnvel
