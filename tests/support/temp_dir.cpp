/*
 * TestFolder builds full paths by appending relative paths to its folder path, which already ends
 * in "/", and creates the needed parent folders before writing. ReadFile and WriteFile throw
 * runtime_error when a file cannot be opened or written.
 */
#include "support/temp_dir.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel::testing {

// The parent folders are created first, so a relative path several folders deep can be written
// into an empty test folder.
std::string TestFolder::Write(const std::string& relative, const std::string& bytes) const {
  const std::string full = path() + relative;
  CreateFolderPath(FolderPart(full));
  WriteFile(full, bytes);
  return full;
}

std::string TestFolder::MakeFolder(const std::string& relative) const {
  const std::string full = path() + relative;
  CreateFolderPath(full);
  return full;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The stream is checked after the write, so a failed open and a failed write both throw.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace tarnvel::testing
