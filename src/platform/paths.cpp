/*
 * Splits and joins "/"-separated path texts. The last slash marks where the file name starts, and
 * a dot counts as an extension only when it lies inside that name. Every split is taken from these
 * two positions.
 */
#include "platform/paths.h"

namespace tarnvel {

namespace {
size_t NameStart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}
// A dot before the name start belongs to a folder. For "a.b/c" the dot is at 1 and the name starts
// at 4, so there is no extension.
size_t DotOfExtension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < NameStart(path)) return std::string::npos;
  return dot;
}
}  // namespace

// For example "dir/x.tar" with ".SSZ" gives "dir/x.SSZ", and "dir/x" gives "dir/x.SSZ" too.
std::string ChangeExtension(const std::string& path, const std::string& extension) {
  const size_t dot = DotOfExtension(path);
  return (dot == std::string::npos ? path : path.substr(0, dot)) + extension;
}

std::string FileNamePart(const std::string& path) { return path.substr(NameStart(path)); }

// The slash is kept: "a/b/c" gives "a/b/", and a bare "c" gives "".
std::string FolderPart(const std::string& path) { return path.substr(0, NameStart(path)); }

std::string ExtensionPart(const std::string& path) {
  const size_t dot = DotOfExtension(path);
  return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string WithTrailingSlash(const std::string& folder) {
  // An empty folder becomes "/".
  if (!folder.empty() && folder.back() == '/') return folder;
  return folder + "/";
}

std::string WithoutTrailingSlash(const std::string& folder) {
  std::string result = folder;
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // An empty folder returns name alone rather than "/name".
  if (folder.empty()) return name;
  return WithTrailingSlash(folder) + name;
}

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace tarnvel
