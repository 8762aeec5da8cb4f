#pragma once
// Opens the folder a restored or extracted file goes into one component at a time, so that a
// symbolic link planted in the destination cannot send the file somewhere else. The start
// folder is opened as given, links and all: the user chose it. Below it, kNoLinks refuses every
// link; kTrustedLinks follows a link only when root or the user running the program owns it
// (a source folder the user listed may itself be a link, and layouts like /home -> /usr/home are
// the administrator's) and walks its target by the same rule. Missing folders are made
// relative to their parent's descriptor, never by path.
//
// Plain POSIX and the standard library only: the extractor stub compiles this file as well
// (with platform/file_calls.cpp, whose real calls it always uses).
// Failures come back as a reason naming the path, never as an exception.

#include <string>

namespace tarnvel {

enum class LinkRule {
  kNoLinks,       // below a folder the user chose
  kTrustedLinks,  // the original place, walked from "/"
};

// An open folder descriptor, closed when dropped.
class OpenFolder {
 public:
  OpenFolder() = default;
  explicit OpenFolder(int descriptor) : descriptor_(descriptor) {}
  ~OpenFolder();
  OpenFolder(OpenFolder&& other) noexcept;
  OpenFolder& operator=(OpenFolder&& other) noexcept;
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  int descriptor() const { return descriptor_; }
  bool is_open() const { return descriptor_ >= 0; }

 private:
  int descriptor_ = -1;
};

// Why a walk stopped.
struct WalkFailure {
  std::string reason;         // names the path, e.g. "/out/sub is a symbolic link"
  bool refused_link = false;  // a link the rule does not follow, as opposed to an I/O failure
};

// Opens start, then walks below ("/"-separated, relative to start; a ".." component is
// refused) by rule, making folders that do not exist. On failure the result is not open and
// failure says why.
OpenFolder OpenFolderPath(const std::string& start, const std::string& below, LinkRule rule,
                          WalkFailure& failure);

}  // namespace tarnvel
