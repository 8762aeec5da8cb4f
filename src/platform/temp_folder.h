#pragma once
// A private temporary folder for one operation: made with mkdtemp under $TMPDIR (or /tmp),
// readable by this user only, and removed with everything in it when the object goes. Fixed
// working names ("~~temp~~.tmp") are safe inside it, unlike directly in a shared /tmp.

#include <string>

namespace tarnvel {

class TempFolder {
 public:
  TempFolder();  // throws FileError when no folder can be made
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder with a trailing "/".
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

}  // namespace tarnvel
